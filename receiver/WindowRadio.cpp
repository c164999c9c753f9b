// SPDX-License-Identifier: GPL-3.0-or-later
#include "receiver/WindowRadio.h"

#include "link/CivFrame.h"
#include "receiver/TfrmReceiver.h"
#include "server/LinkRadio.h"

#include <exception>

WindowRadio::WindowRadio(TfrmReceiver& window, QObject* parent)
    : RadioBackend(parent),
      m_window(window),
      m_link(new LinkRadio(window.Link(), this))
{
}

WindowRadio::~WindowRadio() = default;

std::optional<qint64> WindowRadio::frequency() const
{
    if (m_window.FSimulation)
        return m_window.FSimFreq;
    if (m_window.FOpen)
        return m_link->frequency();
    return std::nullopt;
}

std::optional<TReceiverMode> WindowRadio::mode() const
{
    // The window's mode follows every set and every broadcast; the radio cannot be asked.
    if (m_window.FSimulation || m_window.FOpen)
        return m_window.FMode;
    return std::nullopt;
}

void WindowRadio::tune(qint64 hertz, Done done)
{
    if (m_window.FSimulation) {
        // Simulating, the Frequency property stores and shows the value without waiting.
        m_window.SetFrequency(hertz);
        done(Result::Ok);
    } else if (m_window.FOpen) {
        m_link->tune(hertz, std::move(done));
    } else {
        done(Result::NoRadio);
    }
}

RadioBackend::Result WindowRadio::setMode(TReceiverMode mode)
{
    const auto setting = CivFrame::modeSetting(mode);
    if (!setting)
        return Result::Refused;
    if (m_window.FSimulation) {
        // SendMode sends nothing while simulating; the selector shows the new mode all the same.
        m_window.SetMode(setting->mode);
        m_window.rgMode->setItemIndex(setting->selectorItem);
        return Result::Ok;
    }
    if (!m_window.FOpen)
        return Result::NoRadio;
    try {
        m_window.SendMode(mode);
    } catch (const std::exception&) {
        return Result::NoRadio;
    }
    return Result::Ok;
}
