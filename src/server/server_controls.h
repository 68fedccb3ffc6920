#pragma once

#include <QObject>
#include <QString>

#include <functional>

class ServerSetup;

// What the main window shows of the server state.
struct ServerControls
{
    QString caption;
    QString listenCaption;
    bool listenEnabled = false;
    bool setupEnabled = true;
    bool disconnectEnabled = false;
};

// The state behind the main window's caption and buttons, taken at each
// RefreshServerControls: whether the listener listens, how many phones are
// counted, and whether every set-up box that listening needs holds a value.
class ServerControlsModel : public QObject
{
    Q_OBJECT
public:
    struct Served
    {
        bool listening = false;
        qint16 activeClients = 0;
    };

    // `served` tells what the server does now.
    ServerControlsModel(const ServerSetup& setup, std::function<Served()> served, QObject* parent = nullptr);

    void RefreshServerControls();
    // What the controls showed at the last RefreshServerControls.
    ServerControls controls() const;

signals:
    void controlsChanged();

private:
    struct State
    {
        bool listening = false;
        qint16 activeClients = 0;
        bool complete = false;
        bool operator==(const State& other) const
        {
            return listening == other.listening && activeClients == other.activeClients && complete == other.complete;
        }
    };

    void onSetupChanged();

    const ServerSetup& m_setup;
    std::function<Served()> m_served;
    State m_state;
    bool m_setupComplete = false;
};
