#pragma once

// A small store written by each test into its temporary folder, the settings
// section "Store" pointing at it, and the helpers that read what a bridge
// routine wrote.

#include "base/event_log.h"
#include "base/pin_guard.h"
#include "base/settings.h"
#include "deck_check.h"
#include "outlook/outlook_bridge.h"
#include "platform/system/file_table.h"
#include "server/server_setup.h"
#include "test_support.h"
#include "wml/wml_framing.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <functional>
#include <memory>

class OutlookFixture
{
public:
    OutlookFixture()
    {
        for (const char* folder : {"Contacts", "Calendar", "Tasks", "Notes", "Inbox"}) {
            const QString path = storePath(QString::fromLatin1(folder));
            QDir().mkpath(path);
            WriteSetting(QStringLiteral("Store"), QString::fromLatin1(folder), path);
        }
        for (const char* part : {"new", "cur", "tmp"})
            QDir().mkpath(storePath(QStringLiteral("Inbox/") + QLatin1String(part)));
        setup.setPinCode(QStringLiteral("4711"));
        setEventLog(&log);
    }
    // Every routine closes the page files it opened, also when it fails.
    ~OutlookFixture()
    {
        setEventLog(nullptr);
        if (FileTable::openCount() != 0)
            QTest::qFail("a page file was left open", __FILE__, __LINE__);
    }

    QString storePath(const QString& folder) const { return env.path(QStringLiteral("store/") + folder); }
    QString pagePath() const { return env.path(QStringLiteral("page0.tmp")); }

    void writeFile(const QString& folder, const QString& name, const QString& text) const
    {
        QFile file(storePath(folder) + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // A vCard 3.0 of the contacts folder from its property lines.
    void addContact(const QString& name, const QStringList& lines) const
    {
        writeFile(QStringLiteral("Contacts"), name + QStringLiteral(".vcf"),
                  QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:") + name + QStringLiteral("\r\n") +
                      lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\nEND:VCARD\r\n"));
    }
    // A contact named by family and given name.
    void addNamedContact(const QString& file, const QString& family, const QString& given) const
    {
        addContact(file, {QStringLiteral("FN:") + given + QLatin1Char(' ') + family,
                          QStringLiteral("N:") + family + QLatin1Char(';') + given + QStringLiteral(";;;")});
    }

    // One component (VEVENT, VTODO, VJOURNAL) in a calendar file of the folder.
    void addComponent(const QString& folder, const QString& name, const QString& component,
                      const QStringList& lines) const
    {
        writeFile(folder, name + QStringLiteral(".ics"),
                  QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//fixture//EN\r\nBEGIN:") +
                      component + QStringLiteral("\r\nUID:") + name +
                      QStringLiteral("\r\nDTSTAMP:20261201T000000Z\r\n") + lines.join(QStringLiteral("\r\n")) +
                      QStringLiteral("\r\nEND:") + component + QStringLiteral("\r\nEND:VCALENDAR\r\n"));
    }
    void addEvent(const QString& name, const QStringList& lines) const
    {
        addComponent(QStringLiteral("Calendar"), name, QStringLiteral("VEVENT"), lines);
    }
    void addTask(const QString& name, const QStringList& lines) const
    {
        addComponent(QStringLiteral("Tasks"), name, QStringLiteral("VTODO"), lines);
    }
    void addNote(const QString& name, const QStringList& lines) const
    {
        addComponent(QStringLiteral("Notes"), name, QStringLiteral("VJOURNAL"), lines);
    }

    // A message received at the time: unread in new/, or read in cur/.
    void addMail(const QString& name, const QDateTime& received, const QString& subject, bool unread,
                 const QString& body = QStringLiteral("Hello")) const
    {
        const QString file =
            unread ? QStringLiteral("new/") + name : QStringLiteral("cur/") + name + QStringLiteral(":2,S");
        writeFile(QStringLiteral("Inbox"), file,
                  QStringLiteral("Received: from mx by here; ") + received.toString(Qt::RFC2822Date) +
                      QStringLiteral("\r\nFrom: a@example.org\r\nTo: b@example.org\r\nSubject: ") + subject +
                      QStringLiteral("\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n") + body +
                      QStringLiteral("\r\n"));
    }

    // Runs a list writer on a page file of its own and answers its lines.
    template <class Writer> QStringList listLines(Writer write) const
    {
        const qint16 number = FileTable::open(pagePath(), FileTable::Mode::WriteNew);
        if (number == 0)
            return {QStringLiteral("page file not created")};
        try {
            write(number);
        } catch (...) {
            FileTable::close(number);
            throw;
        }
        FileTable::close(number);
        return pageLines();
    }

    // The page file's lines; every line, the last included, must end with CR
    // LF, and a whole deck must be well-formed.
    QStringList pageLines() const
    {
        const QStringList lines = rawPageLines();
        const QString problem = lines.value(0) == Wml::prologueXml ? deckProblem(pageBytes()) : QString();
        return problem.isEmpty() ? lines : QStringList{problem};
    }
    // The lines of a deck that an error cut short.
    QStringList rawPageLines() const
    {
        QFile page(pagePath());
        if (!page.open(QIODevice::ReadOnly))
            return {QStringLiteral("no page file")};
        const QString text = QString::fromUtf8(page.readAll());
        if (text.isEmpty())
            return {};
        if (!text.endsWith(QLatin1String("\r\n")))
            return {QStringLiteral("page file does not end with CR LF")};
        return text.left(text.size() - 2).split(QStringLiteral("\r\n"));
    }

    QByteArray pageBytes() const
    {
        QFile page(pagePath());
        return page.open(QIODevice::ReadOnly) ? page.readAll() : QByteArray();
    }

    // Kannel's WML compiler on the page file: its complaints, empty when none.
    QString compilerComplaints() const
    {
        const QString compiler = QStringLiteral("/usr/lib/kannel/test/wml_tester");
        if (!QFile::exists(compiler))
            return QStringLiteral("Kannel's wml_tester (kannel-extras) is missing");
        QProcess tester;
        tester.setProcessChannelMode(QProcess::MergedChannels);
        tester.start(compiler, {pagePath()});
        if (!tester.waitForFinished(10000))
            return QStringLiteral("wml_tester did not finish");
        const QString output = QString::fromUtf8(tester.readAll());
        return tester.exitCode() == 0 && !output.contains(QLatin1String("ERROR")) ? QString() : output;
    }

    TestEnvironment env;
    EventLog log;
    ServerSetup setup;
    PinGuard pins;
    OutlookBridge bridge{setup, pins};
};

// Fails the test unless the page file compiles.
#define QVERIFY_DECK_COMPILES(fixture)                                                                                 \
    do {                                                                                                               \
        const QString complaints = (fixture).compilerComplaints();                                                     \
        QVERIFY2(complaints.isEmpty(),                                                                                 \
                 qPrintable(complaints + QStringLiteral("\n") + (fixture).pageLines().join(QLatin1Char('\n'))));       \
    } while (false)
