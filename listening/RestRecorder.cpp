// SPDX-License-Identifier: GPL-3.0-or-later
#include "listening/RestRecorder.h"

#include "frequency/BandPlan.h"
#include "link/ReceiverLink.h"

#include <QCoreApplication>

#include <utility>

RestRecorder::RestRecorder(const ListeningClock& clock, QObject* parent)
    : QObject(parent),
      m_clock(clock)
{
    // The rest the program ends in is the last row of the session.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &RestRecorder::finish);
}

void RestRecorder::setMinimumRestMs(qint64 ms)
{
    m_minimumRestMs = ms;
}

void RestRecorder::setBookmarkNames(std::function<QString(qint64)> nameAt)
{
    m_nameAt = std::move(nameAt);
}

void RestRecorder::watch(ReceiverLink* link)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_watching))
        disconnect(connection);
    m_reported.reset();
    m_ghzBand = link->ghzBand();
    m_jobRunning = link->jobRunning();
    if (link->mode())
        m_mode = link->mode();
    m_watching = {
        connect(link, &ReceiverLink::frequencyReported, this,
                [this](qint64 hertz) {
                    if (m_jobRunning)
                        return;
                    m_reported = hertz;
                    if (!m_scanning)
                        takeFrequency(BandPlan::fullFrequency(hertz, m_ghzBand));
                }),
        connect(link, &ReceiverLink::ghzBandChanged, this,
                [this](bool on) {
                    m_ghzBand = on;
                    if (m_reported && !m_jobRunning && !m_scanning)
                        takeFrequency(BandPlan::fullFrequency(*m_reported, on));
                }),
        connect(link, &ReceiverLink::modeChanged, this,
                [this](TReceiverMode mode) {
                    if (!m_jobRunning)
                        takeMode(mode);
                }),
        connect(link, &ReceiverLink::jobRunningChanged, this,
                [this, link](bool running) { takeJobRunning(link, running); }),
        connect(link, &ReceiverLink::closed, this,
                [this] {
                    m_reported.reset();
                    finish();
                }),
    };
}

void RestRecorder::takeJobRunning(ReceiverLink* link, bool running)
{
    m_jobRunning = running;
    if (running) {
        m_reported.reset();
        finish();
        return;
    }
    // The job's last reads found the radio as it leaves it; a rest starts there now.
    if (!link->isOpen() || !link->frequencyKnown())
        return;
    if (link->mode())
        m_mode = link->mode();
    m_reported = link->frequency();
    takeFrequency(BandPlan::fullFrequency(*m_reported, m_ghzBand));
}

void RestRecorder::setScanning(bool scanning)
{
    if (scanning == m_scanning)
        return;
    m_scanning = scanning;
    if (scanning)
        finish();
    else if (m_reported && !m_jobRunning)
        takeFrequency(BandPlan::fullFrequency(*m_reported, m_ghzBand));
}

void RestRecorder::takeRow(const ListeningRow& row)
{
    emit rested(row);
}

void RestRecorder::takeFrequency(qint64 hertz)
{
    if (m_hertz == hertz)
        return;
    endRest();
    m_hertz = hertz;
    m_sinceMs = m_clock.elapsedMs();
}

void RestRecorder::takeMode(TReceiverMode mode)
{
    m_mode = mode;
}

void RestRecorder::takeRecording(const QString& path)
{
    if (m_hertz)
        m_recordings.append(path);
}

void RestRecorder::finish()
{
    endRest();
    m_hertz.reset();
}

void RestRecorder::endRest()
{
    if (!m_hertz)
        return;
    const QStringList recordings = std::exchange(m_recordings, {});
    const qint64 restMs = m_clock.elapsedMs() - m_sinceMs;
    // A short stay is no rest; nor is one outside the bands (the zero of a blank channel shown),
    // whose row could not be read back.
    if (restMs < m_minimumRestMs || !BandPlan::target(*m_hertz))
        return;
    // The wall clock is read only for the rests that make a row, not at every step of a scan.
    // Rows read back from their file start on the second: so do new ones.
    const QDateTime start = m_clock.now().addMSecs(-restMs);
    emit rested({start.addMSecs(-start.time().msec()), *m_hertz, m_mode, restMs,
                 m_nameAt ? m_nameAt(*m_hertz) : QString(), recordings});
}
