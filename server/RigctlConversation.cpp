// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/RigctlConversation.h"

#include "server/RigctlCaps.h"
#include "server/RigctlText.h"

#include <charconv>
#include <cmath>
#include <optional>

using namespace Rigctl;

namespace {

Status statusOf(RadioBackend::Result result)
{
    switch (result) {
    case RadioBackend::Result::Ok:
        return Ok;
    case RadioBackend::Result::Refused:
        return Rejected;
    case RadioBackend::Result::NoRadio:
        return IoError;
    case RadioBackend::Result::TimedOut:
        return TimedOut;
    }
    return IoError;
}

// The number a word begins with, as rigctld's scanf reads it: "145500000", "145500000.000000",
// "1.455e8", and "14025000,5" from a client whose locale writes a decimal comma.
template <typename Number>
std::optional<Number> leadingNumber(QByteArrayView word)
{
    const char* begin = word.data();
    const char* end = begin + word.size();
    if (begin != end && *begin == '+')
        ++begin;
    Number value{};
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop == begin)
        return std::nullopt;
    return value;
}

// The fraction of a hertz is dropped, as the receiver tunes in 100 Hz steps anyway.
std::optional<qint64> hertzFrom(QByteArrayView word)
{
    const auto value = leadingNumber<double>(word);
    if (!value || !std::isfinite(*value) || *value < 0 || *value > 1e12)
        return std::nullopt;
    return qint64(*value);
}

// The VFO names Hamlib knows. Only VFO A is there; the others are refused as the receiver's
// own backend refuses them.
constexpr const char* VfoNames[] = {"VFOA",  "currVFO", "VFOB", "VFOC", "VFO",  "MEM",  "Main", "MainA",
                                    "MainB", "MainC",   "Sub",  "SubA", "SubB", "SubC", "TX",   "RX"};

} // namespace

RigctlConversation::RigctlConversation(RadioBackend* radio)
    : m_radio(radio)
{
}

void RigctlConversation::startLine(QByteArrayView line)
{
    m_reader = LineReader(line);
}

RigctlConversation::Outcome RigctlConversation::next(QByteArray& out)
{
    m_step = m_reader.next(m_form);
    const Step& step = m_step;
    switch (step.kind) {
    case Step::End:
        return Outcome::LineDone;
    case Step::Unknown:
        // rigctld says nothing here and reads on; an error tells the client at once, and what
        // followed cannot be told from the unknown command's arguments.
        appendReport(out, InvalidParameter);
        m_reader.skipRest();
        m_form = {};
        return Outcome::Answered;
    case Step::MissingArguments:
        appendStatus(out, step.request, InvalidParameter);
        m_form = {};
        return Outcome::Answered;
    case Step::Command:
        break;
    }
    const Outcome outcome = execute(step.request, out);
    // As rigctld's, a response form lasts until a command has been answered in it; checking
    // for VFO mode answers without using it up.
    if (step.request.info->command != Command::ChkVfo)
        m_form = {};
    return outcome;
}

void RigctlConversation::tuned(RadioBackend::Result result, QByteArray& out)
{
    appendStatus(out, m_tuning, statusOf(result));
}

RigctlConversation::Outcome RigctlConversation::execute(const Request& request, QByteArray& out)
{
    if (request.asksListing()) {
        appendBlock(out, request, {}, request.info->listing);
        return Outcome::Answered;
    }
    switch (request.info->command) {
    case Command::GetFreq:
        if (const auto hertz = m_radio->frequency()) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, *hertz).ptr;
            appendValues(out, request, {{"Frequency", QByteArrayView(digits, end - digits)}});
        } else {
            appendStatus(out, request, IoError);
        }
        break;
    case Command::SetFreq:
        if (const auto hertz = hertzFrom(request.arguments[0])) {
            m_tuning = request;
            m_hertz = *hertz;
            return Outcome::Tuning;
        }
        appendStatus(out, request, InvalidParameter);
        break;
    case Command::GetMode:
        if (const auto mode = m_radio->mode()) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, passband(*mode)).ptr;
            appendValues(out, request, {{"Mode", modeName(*mode)}, {"Passband", QByteArrayView(digits, end - digits)}});
        } else {
            appendStatus(out, request, IoError);
        }
        break;
    case Command::SetMode:
        setMode(request, out);
        break;
    case Command::GetVfo:
        appendValues(out, request, {{"VFO", "VFOA"}});
        break;
    case Command::SetVfo:
        setVfo(request, out);
        break;
    case Command::GetPtt:
        appendValues(out, request, {{"PTT", "0"}});
        break;
    case Command::SetPtt:
        // A receiver: it can only be told not to transmit.
        appendStatus(out, request, request.arguments[0] == "0" ? Ok : NotAvailable);
        break;
    case Command::GetSplitVfo:
        appendValues(out, request, {{"Split", "0"}, {"TX VFO", "VFOA"}});
        break;
    case Command::SetSplitVfo:
        appendStatus(out, request, request.arguments[0] == "0" ? Ok : NotAvailable);
        break;
    case Command::GetInfo:
        appendValues(out, request, {{"Info", "IC-R7000 through Vexar"}});
        break;
    case Command::GetPowerstat:
        appendValues(out, request, {{"Power Status", "1"}});
        break;
    case Command::GetLockMode:
        appendValues(out, request, {{"Locked", "0"}});
        break;
    case Command::ChkVfo:
        // rigctld echoes nothing and reports nothing here, and ends the line itself even where
        // a separator has been asked for.
        if (request.form.extended)
            out += "ChkVFO: ";
        out += "0\n";
        if (request.form.separator != '\n')
            out += '\n';
        m_checkedVfo = true;
        break;
    case Command::DumpState:
        appendBlock(out, request, {}, dumpState(m_checkedVfo));
        break;
    case Command::DumpCaps:
        appendBlock(out, request, {}, dumpCaps());
        break;
    case Command::GetVfoList:
        appendBlock(out, request, "VFOs", "VFOA \n");
        break;
    case Command::GetModes:
        appendBlock(out, request, "Modes", modesAndBandwidths());
        break;
    case Command::Quit:
        appendReport(out, Ok);
        return Outcome::Quit;
    case Command::NotAvailable:
        appendStatus(out, request, NotAvailable);
        break;
    }
    return Outcome::Answered;
}

void RigctlConversation::setMode(const Request& request, QByteArray& out)
{
    // The passband is Hamlib's to choose (0: the mode's normal one); it may be left out.
    const auto mode = modeFromName(request.arguments[0]);
    if (!mode || (request.argumentCount > 1 && !leadingNumber<qint64>(request.arguments[1]))) {
        appendStatus(out, request, InvalidParameter);
        return;
    }
    appendStatus(out, request, statusOf(m_radio->setMode(*mode)));
}

void RigctlConversation::setVfo(const Request& request, QByteArray& out)
{
    const QByteArrayView name = request.arguments[0];
    for (const char* known : VfoNames) {
        if (name == QByteArrayView(known)) {
            appendStatus(out, request, name == "VFOA" || name == "currVFO" ? Ok : Rejected);
            return;
        }
    }
    // rigctld drops the rest of a line whose VFO it cannot read.
    appendStatus(out, request, InvalidParameter);
    m_reader.skipRest();
}
