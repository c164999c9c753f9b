// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/RigctlText.h"

#include <charconv>

namespace Rigctl {

namespace {

// "set_freq: 145000000" and the separator: how the extended form begins every answer.
void appendEcho(QByteArray& out, const Request& request)
{
    out += request.info->name;
    out += ':';
    // Without arguments the echo is just the name, the colon and the separator.
    for (int i = 0; i < request.argumentCount; ++i) {
        out += ' ';
        out += request.arguments[size_t(i)];
    }
    out += request.form.separator;
}

} // namespace

void appendReport(QByteArray& out, Status code)
{
    out += "RPRT ";
    // Errors go out negated: Rejected (9) becomes "RPRT -9".
    appendNumber(out, code == Ok ? 0 : -qint64(code));
    out += '\n';
}

void appendNumber(QByteArray& out, qint64 number)
{
    // The longest qint64 takes 20 characters with its sign, so to_chars() cannot run out of room
    // and its error code needs no check. It writes no terminating zero, hence the explicit length.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end - digits);
}

void appendValues(QByteArray& out, const Request& request, std::initializer_list<Value> values)
{
    if (!request.form.extended) {
        for (const Value& value : values) {
            out += value.text;
            out += '\n';
        }
        // A valuesOnly command ends after its last value: a mode read with two values gives "USB"
        // and "2800" on two lines, and no RPRT line.
        if (!request.info->valuesOnly)
            appendReport(out, Ok);
        return;
    }
    appendEcho(out, request);
    for (const Value& value : values) {
        out += value.label;
        out += ": ";
        out += value.text;
        out += request.form.separator;
    }
    appendReport(out, Ok);
}

void appendBlock(QByteArray& out, const Request& request, QByteArrayView label, QByteArrayView block)
{
    if (!request.form.extended) {
        out += block;
        if (!request.info->valuesOnly)
            appendReport(out, Ok);
        return;
    }
    appendEcho(out, request);
    if (!label.isEmpty()) {
        out += label;
        out += ": ";
    }
    // Nothing is put between the block and the report, so the block's own last line end is what
    // gives RPRT a line to itself.
    out += block;
    appendReport(out, Ok);
}

void appendStatus(QByteArray& out, const Request& request, Status code)
{
    if (request.form.extended)
        appendEcho(out, request);
    appendReport(out, code);
}

// Not the inverse of modeFromName(): a client that sets "LSB" or "CW" reads "USB" back.
QByteArrayView modeName(TReceiverMode mode)
{
    switch (mode) {
    case rmAM:
        return "AM";
    case rmFMW:
        return "WFM";
    case rmFMN:
        return "FM";
    default:
        // The SSB frame serves every single-sideband and CW request.
        return "USB";
    }
}

qint64 passband(TReceiverMode mode)
{
    switch (mode) {
    case rmAM:
        return 6000;
    case rmFMW:
        return 150000;
    case rmFMN:
        return 15000;
    default:
        return 2800;
    }
}

qint64 passbandAnswered(TReceiverMode mode, const Form& form)
{
    // Below the lowest frequency the receiver tunes, and below what CQRLOG takes for one.
    constexpr qint64 WidestUnmistakable = 20000;
    const qint64 hertz = passband(mode);
    // Wide FM's 150000 is answered 0 in the plain form and 150000 in the extended one; narrow FM's
    // 15000 is the same in both.
    return form.extended || hertz <= WidestUnmistakable ? hertz : 0;
}

void appendModeBandwidths(QByteArray& out, QByteArrayView name)
{
    // Checked before anything is appended, so an unknown name leaves out untouched. The name is
    // echoed as asked: "CW" gives Mode=CW with Normal=2800Hz.
    const auto mode = modeFromName(name);
    if (!mode)
        return;
    out += "Mode=";
    out += name;
    out += "\nNormal=";
    appendNumber(out, passband(*mode));
    // The receiver has one passband per mode.
    out += "Hz\nNarrow=0Hz\nWide=0Hz";
}

std::optional<TReceiverMode> modeFromName(QByteArrayView name)
{
    struct Name
    {
        const char* text;
        TReceiverMode mode;
    };
    static constexpr Name Names[] = {
        {"AM", rmAM}, {"WFM", rmFMW}, {"FM", rmFMN}, {"USB", rmUSB}, {"LSB", rmLSB}, {"CW", rmCW},
    };
    // The match is exact, case included: "usb" finds nothing.
    for (const Name& entry : Names) {
        if (name == QByteArrayView(entry.text))
            return entry.mode;
    }
    return std::nullopt;
}

} // namespace Rigctl
