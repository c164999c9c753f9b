// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/RigctlConversation.h"

#include "frequency/BandPlan.h"
#include "link/CivFrame.h"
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
    case RadioBackend::Result::Unavailable:
        return NotAvailable;
    case RadioBackend::Result::Busy:
        // The bus is another's for now: a client may try again, unlike after a refusal.
        return BusBusy;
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

// At the receiver's nearest 100 Hz step: a Doppler-corrected 145887597 is 145.8876 MHz. The
// fraction of a hertz can be dropped first, as a step's halfway point is a whole hertz.
std::optional<qint64> hertzFrom(QByteArrayView word)
{
    const auto value = leadingNumber<double>(word);
    if (!value || !std::isfinite(*value) || *value < 0 || *value > 1e12)
        return std::nullopt;
    return BandPlan::nearestStep(qint64(*value));
}

// The VFO names Hamlib knows. VFO A (or the VFO) and the memory are there; the others are
// refused as the receiver's own backend refuses them.
constexpr const char* VfoNames[] = {"VFOA",  "currVFO", "VFOB", "VFOC", "VFO",  "MEM",  "Main", "MainA",
                                    "MainB", "MainC",   "Sub",  "SubA", "SubB", "SubC", "TX",   "RX"};

// The memory and VFO operations Hamlib knows, of which the receiver has these two.
constexpr const char* WriteFromVfo = "FROM_VFO";
constexpr const char* ClearChannel = "MCL";
constexpr const char* ChannelOperations[] = {"CPY",     "XCHG",      "FROM_VFO", "TO_VFO", "MCL",  "UP",    "DOWN",
                                             "BAND_UP", "BAND_DOWN", "LEFT",     "RIGHT",  "TUNE", "TOGGLE"};

// The scan operations Hamlib knows. The PC's scan sweeps the list the listener chose, which
// is Hamlib's VFO scan; the radio's own scans (of its memory, a programmed range...) stay the
// radio's, on its front panel.
constexpr const char* StartScan = "VFO";
constexpr const char* StopScan = "STOP";
constexpr const char* ScanOperations[] = {"STOP", "MEM", "SLCT", "PRIO", "PROG", "DELTA", "VFO", "PLT"};

bool isOneOf(QByteArrayView name, const auto& names)
{
    for (const char* known : names) {
        if (name == QByteArrayView(known))
            return true;
    }
    return false;
}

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

void RigctlConversation::askRadio(RadioBackend::Done done)
{
    switch (m_ask) {
    case Ask::Tune:
        m_radio->tune(m_value, std::move(done));
        return;
    case Ask::MemoryMode:
        m_radio->setMemoryMode(true, std::move(done));
        return;
    case Ask::VfoMode:
        m_radio->setMemoryMode(false, std::move(done));
        return;
    case Ask::Channel:
        m_radio->selectChannel(int(m_value), std::move(done));
        return;
    case Ask::WriteFromVfo:
        m_radio->operateChannel(RadioBackend::ChannelOperation::WriteFromVfo, std::move(done));
        return;
    case Ask::ClearChannel:
        m_radio->operateChannel(RadioBackend::ChannelOperation::Clear, std::move(done));
        return;
    }
}

void RigctlConversation::radioAnswered(RadioBackend::Result result, QByteArray& out)
{
    appendStatus(out, m_waiting, statusOf(result));
}

RigctlConversation::Outcome RigctlConversation::wait(const Request& request, Ask ask, qint64 value)
{
    m_waiting = request;
    m_ask = ask;
    m_value = value;
    return Outcome::Waiting;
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
        if (const auto hertz = hertzFrom(request.arguments[0]))
            return wait(request, Ask::Tune, *hertz);
        appendStatus(out, request, InvalidParameter);
        break;
    case Command::GetMode:
        if (const auto mode = m_radio->mode()) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, passbandAnswered(*mode, request.form)).ptr;
            appendValues(out, request, {{"Mode", modeName(*mode)}, {"Passband", QByteArrayView(digits, end - digits)}});
        } else {
            appendStatus(out, request, IoError);
        }
        break;
    case Command::GetVfoInfo:
        getVfoInfo(request, out);
        break;
    case Command::SetMode:
        setMode(request, out);
        break;
    case Command::GetVfo:
        appendValues(out, request, {{"VFO", m_radio->memoryMode() ? "MEM" : "VFOA"}});
        break;
    case Command::SetVfo:
        return setVfo(request, out);
    case Command::SetMem:
        return setMemory(request, out);
    case Command::GetMem:
        getMemory(request, out);
        break;
    case Command::VfoOp:
        return operateChannel(request, out);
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
    case Command::GetModeBandwidths: {
        QByteArray bandwidths;
        appendModeBandwidths(bandwidths, request.arguments[0]);
        appendBlock(out, request, {}, bandwidths);
        break;
    }
    case Command::GetSeparator:
        // Answers always end with a line end here: there is no setting it.
        appendBlock(out, request, "Separator", "0xa\n");
        break;
    case Command::DumpConf:
        // rigctld's server lists only the model; the settings are the client's own.
        appendBlock(out, request, {}, "model: IC-R7000\n");
        break;
    case Command::GetLevel:
        getLevel(request, out);
        break;
    case Command::GetDcd:
        if (const auto open = m_radio->squelchOpen())
            appendValues(out, request, {{"DCD", *open ? "1" : "0"}});
        else
            appendStatus(out, request, NotAvailable);
        break;
    case Command::Scan:
        scan(request, out);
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

RigctlConversation::Outcome RigctlConversation::setVfo(const Request& request, QByteArray& out)
{
    const QByteArrayView name = request.arguments[0];
    if (name == "MEM")
        return wait(request, Ask::MemoryMode);
    // Every Hamlib client asks for VFO A as it opens: that costs the radio nothing unless it was
    // put in memory mode.
    if (name == "VFOA" || name == "VFO") {
        if (m_radio->memoryMode())
            return wait(request, Ask::VfoMode);
        appendStatus(out, request, Ok);
        return Outcome::Answered;
    }
    if (isOneOf(name, VfoNames)) {
        appendStatus(out, request, name == "currVFO" ? Ok : Rejected);
        return Outcome::Answered;
    }
    // rigctld drops the rest of a line whose VFO it cannot read.
    appendStatus(out, request, InvalidParameter);
    m_reader.skipRest();
    return Outcome::Answered;
}

RigctlConversation::Outcome RigctlConversation::setMemory(const Request& request, QByteArray& out)
{
    // Read as rigctld's scanf reads it: "5", "05", "5.0".
    const auto channel = leadingNumber<int>(request.arguments[0]);
    if (!channel || *channel < CivFrame::FirstChannel || *channel > CivFrame::LastChannel) {
        appendStatus(out, request, InvalidParameter);
        return Outcome::Answered;
    }
    return wait(request, Ask::Channel, *channel);
}

void RigctlConversation::getMemory(const Request& request, QByteArray& out)
{
    if (const auto channel = m_radio->selectedChannel()) {
        char digits[4];
        const auto end = std::to_chars(digits, digits + sizeof digits, *channel).ptr;
        appendValues(out, request, {{"Memory#", QByteArrayView(digits, end - digits)}});
        return;
    }
    // The radio cannot be asked which channel it has selected: before one has been selected
    // here there is nothing to tell, as rigctld has nothing for this receiver.
    appendStatus(out, request, m_radio->frequency() ? NotAvailable : IoError);
}

void RigctlConversation::getVfoInfo(const Request& request, QByteArray& out)
{
    // The receiver has one VFO, and shows it or a channel: either is what a client asking
    // about its VFO, or about the memory, sees.
    const QByteArrayView name = request.arguments[0];
    if (name != "currVFO" && name != "VFOA" && name != "VFO" && name != "MEM") {
        appendStatus(out, request, isOneOf(name, VfoNames) ? Rejected : InvalidParameter);
        return;
    }
    const auto hertz = m_radio->frequency();
    const auto mode = m_radio->mode();
    if (!hertz || !mode) {
        appendStatus(out, request, IoError);
        return;
    }
    char frequency[24];
    const auto frequencyEnd = std::to_chars(frequency, frequency + sizeof frequency, *hertz).ptr;
    char width[24];
    const auto widthEnd = std::to_chars(width, width + sizeof width, passbandAnswered(*mode, request.form)).ptr;
    appendValues(out, request,
                 {{"Freq", QByteArrayView(frequency, frequencyEnd - frequency)},
                  {"Mode", modeName(*mode)},
                  {"Width", QByteArrayView(width, widthEnd - width)},
                  {"Split", "0"},
                  {"SatMode", "0"}});
}

RigctlConversation::Outcome RigctlConversation::operateChannel(const Request& request, QByteArray& out)
{
    const QByteArrayView name = request.arguments[0];
    if (name == WriteFromVfo)
        return wait(request, Ask::WriteFromVfo);
    if (name == ClearChannel)
        return wait(request, Ask::ClearChannel);
    appendStatus(out, request, isOneOf(name, ChannelOperations) ? NotAvailable : InvalidParameter);
    return Outcome::Answered;
}

void RigctlConversation::scan(const Request& request, QByteArray& out)
{
    // The channel, which the VFO scan does not use, must still read as rigctld's scanf("%d")
    // reads it.
    const QByteArrayView name = request.arguments[0];
    if (!leadingNumber<int>(request.arguments[1]) || !isOneOf(name, ScanOperations)) {
        appendStatus(out, request, InvalidParameter);
        return;
    }
    if (name == StartScan)
        appendStatus(out, request, statusOf(m_radio->scan(RadioBackend::ScanOperation::Start)));
    else if (name == StopScan)
        appendStatus(out, request, statusOf(m_radio->scan(RadioBackend::ScanOperation::Stop)));
    else
        appendStatus(out, request, NotAvailable);
}

void RigctlConversation::getLevel(const Request& request, QByteArray& out)
{
    const QByteArrayView name = request.arguments[0];
    const auto strength = m_radio->strength();
    if ((name != "STRENGTH" && name != "RAWSTR") || !strength) {
        appendStatus(out, request, NotAvailable);
        return;
    }
    // rigctld writes a level's value without a label, even in the extended form.
    QByteArray line;
    appendNumber(line, name == "STRENGTH" ? strength->overS9Db : strength->raw);
    line += '\n';
    appendBlock(out, request, {}, line);
}
