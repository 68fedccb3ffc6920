#include "server/server_controls.h"

#include "base/app_identity.h"
#include "server/server_setup.h"

#include <algorithm>

namespace {

// Whether a box holds more than blanks, without making a trimmed copy.
bool hasText(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
}

} // namespace

ServerControlsModel::ServerControlsModel(const ServerSetup& setup, std::function<Served()> served, QObject* parent)
    : QObject(parent), m_setup(setup), m_served(std::move(served))
{
    connect(&m_setup, &ServerSetup::changed, this, &ServerControlsModel::onSetupChanged);
}

void ServerControlsModel::onSetupChanged()
{
    m_setupComplete = hasText(m_setup.localAddress()) && hasText(m_setup.localPort()) &&
                      hasText(m_setup.maxClients()) && hasText(m_setup.pageDirectory());
    RefreshServerControls();
}

// Takes the state that the controls show; their texts are formed when the window asks.
void ServerControlsModel::RefreshServerControls()
{
    const Served served = m_served();
    const State next{served.listening, served.activeClients, m_setupComplete};
    if (next == m_state)
        return;
    m_state = next;
    emit controlsChanged();
}

ServerControls ServerControlsModel::controls() const
{
    ServerControls shown;
    shown.caption = applicationTitle;
    if (m_state.listening) {
        shown.listenCaption = QStringLiteral("Stop WAP Server");
        shown.listenEnabled = true;
        shown.setupEnabled = false;
    } else {
        shown.caption += QStringLiteral(" [Pause]");
        shown.listenCaption = QStringLiteral("Start WAP Server");
        shown.listenEnabled = m_state.complete;
        shown.setupEnabled = true;
    }
    shown.disconnectEnabled = m_state.activeClients >= 1;
    shown.caption += QStringLiteral(" [") + QString::number(m_state.activeClients) + QStringLiteral(" Clients]");
    return shown;
}
