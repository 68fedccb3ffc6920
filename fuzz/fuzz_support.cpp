#include "fuzz_support.h"
#include "deck_check.h"

#include "base/settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "quillmoor_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The libraries' warnings about malformed input would drown libFuzzer's own report.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

FuzzEnvironment::FuzzEnvironment()
{
    qInstallMessageHandler(quietMessages);
    setEventLog(&log);
}

FuzzEnvironment& FuzzEnvironment::get()
{
    application();
    static FuzzEnvironment environment;
    return environment;
}

void requireWellFormedDeck(const QByteArray& deck, const char* origin)
{
    const QString problem = xmlProblem(deck);
    if (problem.isEmpty())
        return;
    std::fprintf(stderr, "%s: deck not well-formed: %s\n%s\n", origin, qPrintable(problem), deck.constData());
    std::abort();
}

void requireThat(bool condition, const char* message)
{
    if (condition)
        return;
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}

bool runUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
