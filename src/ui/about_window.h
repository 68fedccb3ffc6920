#pragma once

#include <QWidget>

class QLabel;

// "About Quillmoor WAP Server": the program's name, version and maker.
class frmabout : public QWidget
{
    Q_OBJECT
public:
    explicit frmabout(QWidget* parent = nullptr);

    // "QUILLMOOR WAP SERVER version " and the version as major.minor.revision.
    static QString versionLine();

    QLabel* labelmain;

protected:
    void showEvent(QShowEvent* event) override;
};
