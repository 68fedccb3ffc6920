// Adds earlier years to a generated store's calendar: each block is what the
// store generator writes around one day (single appointments from a year
// before it to a year after), laid around a day two, four, six ... years
// before today, so the calendar grows into the past while today's answers
// stay as they were.
//
// quillmoor_calendar_years DIR BLOCKS EVENTS_PER_BLOCK

#include "demo_store_generator.h"

#include "base/clock.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool blocksOk = false;
    bool eventsOk = false;
    const int blocks = arguments.value(2).toInt(&blocksOk);
    const int events = arguments.value(3).toInt(&eventsOk);
    if (arguments.size() != 4 || !blocksOk || !eventsOk) {
        std::fprintf(stderr, "usage: quillmoor_calendar_years DIR BLOCKS EVENTS_PER_BLOCK\n");
        return 1;
    }
    const QDate today = appClock().now().date();
    for (int block = 1; block <= blocks; ++block) {
        DemoStoreGenerator generator(arguments[1], today.addYears(-2 * block), quint32(block + 1));
        generator.writeEvents(events, 0);
    }
    return 0;
}
