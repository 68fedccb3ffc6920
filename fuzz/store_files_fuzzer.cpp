// The store's reading of vCard, iCalendar and mail files: the first byte
// picks the folder, the rest is the one file in it. The list card, the
// detail card of its first item and (for the calendar) the three views are
// built from it; each deck that no error cut short must be well-formed.
#include "app/program_core.h"
#include "base/settings.h"
#include "fuzz_support.h"
#include "platform/system/file_table.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace {

struct Kind
{
    const char* folder;
    const char* file;
};

const Kind kinds[] = {
    {"contacts", "item.vcf"},
    {"calendar", "item.ics"},
    {"tasks", "item.ics"},
    {"notes", "item.ics"},
    {"inbox/new", "1700000000.M1.fuzz"},
    {"inbox/cur", "1700000000.M1.fuzz:2,S"},
};
constexpr int kindCount = int(sizeof kinds / sizeof kinds[0]);

class StoreBench
{
public:
    StoreBench()
    {
        TestEnvironment& env = FuzzEnvironment::get().env;
        QDir().mkpath(env.path(QStringLiteral("site")));
        for (const char* folder : {"contacts", "calendar", "tasks", "notes", "inbox/new", "inbox/cur", "inbox/tmp"})
            QDir().mkpath(store(QString::fromLatin1(folder)));
        env.writeSettings("[Main]\r\nWAP_Directory=" + env.path(QStringLiteral("site/")).toUtf8() +
                          "\r\n[Store]\r\nContacts=" + store("contacts").toUtf8() +
                          "\r\nCalendar=" + store("calendar").toUtf8() + "\r\nTasks=" + store("tasks").toUtf8() +
                          "\r\nNotes=" + store("notes").toUtf8() + "\r\nInbox=" + store("inbox").toUtf8() + "\r\n");
        core.server.LoadSettings();
    }
    static QString store(const QString& folder)
    {
        return FuzzEnvironment::get().env.path(QStringLiteral("store/") + folder);
    }
    QString page(const QString& name) const { return core.server.pageFilePath(QLatin1Char('/') + name); }

    // Builds one deck; it is checked unless an error ended it.
    void check(const QString& name, const char* origin, const std::function<void(const QString& path)>& build)
    {
        const QString path = page(name);
        const int before = m_errors;
        try {
            build(path);
        } catch (const std::exception&) {
            ++m_errors;
        }
        requireThat(FileTable::openCount() == 0, "a page file was left open");
        if (m_errors == before && QFile::exists(path))
            requireWellFormedDeck(fileContent(path), origin);
        QFile::remove(path);
    }
    void countErrors()
    {
        QObject::connect(&core.server.log(), &EventLog::lineAdded, &core.server, [this](const QString& line) {
            if (line.contains(QLatin1String(" not completed: ")))
                ++m_errors;
        });
    }

    ProgramCore core;
    OutlookBridge bridge{core.server.setup(), core.pins};
    WmlPages pages{core.server, core.pins, &bridge, nullptr, nullptr};

private:
    int m_errors = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzEnvironment::get();
    static StoreBench bench;
    static const bool counting = (bench.countErrors(), true);
    Q_UNUSED(counting);
    if (size == 0)
        return 0;
    const Kind& kind = kinds[data[0] % kindCount];
    const QString file =
        StoreBench::store(QString::fromLatin1(kind.folder)) + QLatin1Char('/') + QString::fromLatin1(kind.file);
    {
        QFile out(file);
        requireThat(out.open(QIODevice::WriteOnly), "the store file cannot be written");
        out.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    const QString one = QStringLiteral("1");
    WmlPages& pages = bench.pages;
    OutlookBridge& bridge = bench.bridge;
    switch (data[0] % kindCount) {
    case 0:
        bench.check("ocon1.tmp", "contact list", [&](const QString&) {
            pages.Get_ocon_mainB(1, QStringLiteral("/ocon1.tmp"), QStringLiteral("/ocon?caltp="));
        });
        bench.check("ocon2.tmp", "contact detail", [&](const QString& path) { bridge.Get_ocon(one, {}, path); });
        break;
    case 1:
        for (const char* view : {"D", "W", "M"})
            bench.check("ocal1.tmp", "calendar view", [&](const QString& path) {
                bridge.Get_ocal(QString::fromLatin1(view), QStringLiteral("12/17/2026"), path);
            });
        break;
    case 2:
        bench.check("otsk1.tmp", "task list",
                    [&](const QString&) { pages.Get_otsk_main(1, QStringLiteral("/otsk1.tmp")); });
        bench.check("otsk2.tmp", "task detail", [&](const QString& path) { bridge.Get_otsk(one, {}, path); });
        break;
    case 3:
        bench.check("onot1.tmp", "note list",
                    [&](const QString&) { pages.Get_onot_main(1, QStringLiteral("/onot1.tmp")); });
        bench.check("onot2.tmp", "note detail", [&](const QString& path) { bridge.Get_onot(one, {}, path); });
        break;
    default:
        bench.check("oeml1.tmp", "mail list",
                    [&](const QString&) { pages.Get_oeml_main(1, QStringLiteral("/oeml1.tmp")); });
        bench.check("oeml2.tmp", "mail detail", [&](const QString& path) { bridge.Get_oeml(one, {}, path); });
        break;
    }
    QFile::remove(file);
    return 0;
}
