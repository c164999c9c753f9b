// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/RigctlText.h"

namespace Rigctl {

namespace {

QByteArray echo(const Request& request)
{
    QByteArray line = request.name + ':';
    for (const QByteArray& argument : request.arguments)
        line += ' ' + argument;
    return line + request.separator;
}

QByteArray report(Status code)
{
    return "RPRT " + QByteArray::number(code == Ok ? 0 : -int(code)) + '\n';
}

} // namespace

QByteArray answer(const Request& request, const Values& values)
{
    if (!request.separator) {
        QByteArray text;
        for (const auto& [label, value] : values)
            text += value + '\n';
        return text;
    }
    QByteArray text = echo(request);
    for (const auto& [label, value] : values)
        text += label + ": " + value + request.separator;
    return text + report(Ok);
}

QByteArray status(const Request& request, Status code)
{
    return (request.separator ? echo(request) : QByteArray()) + report(code);
}

QByteArray parseError()
{
    return report(InvalidParameter);
}

QByteArray modeName(TReceiverMode mode)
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

std::optional<TReceiverMode> modeFromName(const QByteArray& name)
{
    if (name == "AM")
        return rmAM;
    if (name == "WFM")
        return rmFMW;
    if (name == "FM")
        return rmFMN;
    if (name == "USB")
        return rmUSB;
    if (name == "LSB")
        return rmLSB;
    if (name == "CW")
        return rmCW;
    return std::nullopt;
}

QByteArray dumpState()
{
    // Hamlib's mode bits: AM 0x1, CW 0x2, USB 0x4, LSB 0x8, FM 0x20, WFM 0x40; VFO A is 0x1.
    return QByteArrayLiteral("1\n" // protocol version
                             "2\n" // model: NET rigctl
                             "0\n" // ITU region
                             "25000000.000000 999999899.000000 0x6f -1 -1 0x1 0x0\n"
                             "1025000000.000000 1999999899.000000 0x6f -1 -1 0x1 0x0\n"
                             "0 0 0 0 0 0 0\n" // end of the receive ranges
                             "0 0 0 0 0 0 0\n" // no transmit ranges
                             "0x6f 100\n"
                             "0 0\n"
                             "0x1 6000\n"
                             "0xe 2800\n"
                             "0x20 15000\n"
                             "0x40 150000\n"
                             "0 0\n"
                             "0\n0\n0\n0\n" // RIT, XIT, IF shift, announces
                             "\n\n" // no preamplifier, no attenuator
                             "0x0\n0x0\n0x0\n0x0\n0x0\n0x0\n" // no functions, levels or parameters
                             "vfo_ops=0x0\n"
                             "ptt_type=0x0\n"
                             "targetable_vfo=0x0\n"
                             "has_set_vfo=1\n"
                             "has_get_vfo=1\n"
                             "has_set_freq=1\n"
                             "has_get_freq=1\n"
                             "has_set_conf=0\n"
                             "has_get_conf=0\n"
                             "has_power2mW=0\n"
                             "has_mW2power=0\n"
                             "timeout=3000\n"
                             "done\n");
}

} // namespace Rigctl
