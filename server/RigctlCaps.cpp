// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/RigctlCaps.h"

#include <QByteArray>

namespace Rigctl {

namespace {

// Hamlib's mode bits: AM 0x1, CW 0x2, USB 0x4, LSB 0x8, FM 0x20, WFM 0x40; VFO A is 0x1. CW and
// LSB are offered because a set of either tunes the receiver's SSB.
constexpr char StateFixed[] = "1\n" // protocol version
                              "3040\n" // Hamlib's model of the IC-R7000, as rigctld reports it
                              "0\n" // ITU region
                              "25000000.000000 999999999.000000 0x6f -1 -1 0x1 0x0\n"
                              "1025000000.000000 1999999999.000000 0x6f -1 -1 0x1 0x0\n"
                              "0 0 0 0 0 0 0\n" // end of the receive ranges
                              "0 0 0 0 0 0 0\n" // no transmit ranges
                              "0x6f 100\n" // tuning step
                              "0 0\n"
                              "0x1 6000\n" // passbands
                              "0xe 2800\n"
                              "0x20 15000\n"
                              "0x40 150000\n"
                              "0 0\n"
                              "0\n0\n0\n0\n" // RIT, XIT, IF shift, announces
                              "\n\n" // no preamplifier, no attenuator
                              "0x0\n0x0\n" // no functions
                              "0x44000000\n0x0\n" // levels read: RAWSTR, STRENGTH; none set
                              "0x0\n0x0\n"; // no parameters

// Hamlib's client takes the memory and VFO operations from here (FROM_VFO 0x4, MCL 0x10) and
// refuses any other before it reaches the server.
constexpr char StateSettings[] = "vfo_ops=0x14\n"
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
                                 "rig_model=3040\n"
                                 "rigctld_version=Vexar " VEXAR_VERSION "\n"
                                 "agc_levels=\n"
                                 "done\n";

// The ranges of StateFixed in words, so the two must change together: 25000000 to 999999999 Hz and
// 1025000000 to 1999999999 Hz, with nothing offered between them. The mode list spells out the
// mask 0x6f, which is 0x1 + 0x2 + 0x4 + 0x8 + 0x20 + 0x40, in ascending order of the bits. There
// is no heading here because Caps ends with the one these lines stand under.
constexpr char RxRange[] = "\t25000000 Hz - 999999999 Hz\n"
                           "\t\tVFO list: VFOA \n"
                           "\t\tMode list: AM CW USB LSB FM WFM \n"
                           "\t\tAntenna list: ANT_NONE\n"
                           "\t1025000000 Hz - 1999999999 Hz\n"
                           "\t\tVFO list: VFOA \n"
                           "\t\tMode list: AM CW USB LSB FM WFM \n"
                           "\t\tAntenna list: ANT_NONE\n";

// Shared by dumpCaps() and modesAndBandwidths(), so an edit here changes both answers. The widths
// are the passbands of StateFixed in kHz: its line "0xe 2800" covers CW (0x2), USB (0x4) and LSB
// (0x8), which become three lines of 2.8000 kHz here. StateFixed gives one width per mode, hence
// the 0.0 Hz under Narrow and Wide.
constexpr char Bandwidths[] = "Bandwidths:\n"
                              "\tAM\tNormal: 6.0000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n"
                              "\tCW\tNormal: 2.8000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n"
                              "\tUSB\tNormal: 2.8000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n"
                              "\tLSB\tNormal: 2.8000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n"
                              "\tFM\tNormal: 15.0000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n"
                              "\tWFM\tNormal: 150.0000 kHz,\tNarrow: 0.0 Hz,\tWide: 0.0 Hz\n";

// Clients look for "Can get VFO: Y" and the like; what this server answers is a Y. It scans
// (the PC's scan, "g VFO 0" and "g STOP 0") where the window or --scan gives it a scanner, and
// answers RPRT -11 where not. \dump_state has no field for the scan operations: Hamlib 4.5's
// network client reads none and so refuses a VFO scan itself, and sends only STOP.
constexpr char Capabilities[] = "Can set Frequency:\tY\n"
                                "Can get Frequency:\tY\n"
                                "Can set Mode:\tY\n"
                                "Can get Mode:\tY\n"
                                "Can set VFO:\tY\n"
                                "Can get VFO:\tY\n"
                                "Can set PTT:\tN\n"
                                "Can get PTT:\tY\n"
                                "Can get DCD:\tY\n"
                                "Can set Repeater Duplex:\tN\n"
                                "Can get Repeater Duplex:\tN\n"
                                "Can set Repeater Offset:\tN\n"
                                "Can get Repeater Offset:\tN\n"
                                "Can set Split Freq:\tN\n"
                                "Can get Split Freq:\tN\n"
                                "Can set Split Mode:\tN\n"
                                "Can get Split Mode:\tN\n"
                                "Can set Split VFO:\tN\n"
                                "Can get Split VFO:\tY\n"
                                "Can set Tuning Step:\tN\n"
                                "Can get Tuning Step:\tN\n"
                                "Can set RIT:\tN\n"
                                "Can get RIT:\tN\n"
                                "Can set XIT:\tN\n"
                                "Can get XIT:\tN\n"
                                "Can set CTCSS:\tN\n"
                                "Can get CTCSS:\tN\n"
                                "Can set DCS:\tN\n"
                                "Can get DCS:\tN\n"
                                "Can set CTCSS Squelch:\tN\n"
                                "Can get CTCSS Squelch:\tN\n"
                                "Can set DCS Squelch:\tN\n"
                                "Can get DCS Squelch:\tN\n"
                                "Can set Power Stat:\tN\n"
                                "Can get Power Stat:\tY\n"
                                "Can Reset:\tN\n"
                                "Can get Ant:\tN\n"
                                "Can set Ant:\tN\n"
                                "Can set Transceive:\tN\n"
                                "Can get Transceive:\tN\n"
                                "Can set Func:\tN\n"
                                "Can get Func:\tN\n"
                                "Can set Level:\tN\n"
                                "Can get Level:\tY\n"
                                "Can set Param:\tN\n"
                                "Can get Param:\tN\n"
                                "Can send DTMF:\tN\n"
                                "Can recv DTMF:\tN\n"
                                "Can send Morse:\tN\n"
                                "Can send Voice:\tN\n"
                                "Can decode Events:\tN\n"
                                "Can set Bank:\tN\n"
                                "Can set Mem:\tY\n"
                                "Can get Mem:\tY\n"
                                "Can set Channel:\tN\n"
                                "Can get Channel:\tN\n"
                                "Can ctl Mem/VFO:\tY\n"
                                "Can Scan:\tY\n"
                                "Can get Info:\tY\n"
                                "Can get power2mW:\tN\n"
                                "Can get mW2power:\tN\n";

// The opening of the \dump_caps text. Its last two lines are headings: nothing follows the TX one,
// as there are no transmit ranges, and the RX one is completed by RxRange, so a line added at the
// end would come between that heading and its ranges. Several values are repeated from the
// \dump_state text and have to agree with it: the model 3040, the levels RAWSTR and STRENGTH, and
// the VFO operations FROM_VFO and MCL, which are 0x4 + 0x10 = 0x14 in vfo_ops.
constexpr char Caps[] = "Caps dump for model: 3040\n"
                        "Model name:\tIC-R7000\n"
                        "Mfg name:\tIcom\n"
                        "Backend version:\tVexar " VEXAR_VERSION "\n"
                        "Backend copyright:\tGPL\n"
                        "Backend status:\tStable\n"
                        "Rig type:\tReceiver\n"
                        "PTT type:\tNone\n"
                        "DCD type:\tRig capable\n"
                        "Port type:\tNetwork link\n"
                        "Has targetable VFO: N\n"
                        "Has async data support: N\n"
                        "Announce: 0x0\n"
                        "Max RIT: -0.0kHz/+0.0kHz\n"
                        "Max XIT: -0.0kHz/+0.0kHz\n"
                        "Max IF-SHIFT: -0.0kHz/+0.0kHz\n"
                        "Preamp: None\n"
                        "Attenuator: None\n"
                        "AGC levels:\n"
                        "CTCSS: None\n"
                        "DCS: None\n"
                        "Get functions: \n"
                        "Set functions: \n"
                        "Get level: RAWSTR(0..255/1) STRENGTH(-100..20/1) \n"
                        "Set level: \n"
                        "Get parameters: \n"
                        "Set parameters: \n"
                        "Mode list: AM CW USB LSB FM WFM \n"
                        "VFO list: VFOA \n"
                        "VFO Ops: FROM_VFO MCL \n"
                        "Scan Ops: VFO \n"
                        "Number of banks:\t0\n"
                        "Memory name desc size:\t0\n"
                        "Memories:\n"
                        "\t1..99:   \tMEM\n"
                        "\t  Mem caps: \n"
                        "TX ranges #1 for TBD:\n"
                        "RX ranges #1 for TBD:\n";

// The same figures as the tuning step and passband lines of StateFixed: "0x6f 100" is the 100.0 Hz
// step for all six modes, and "0x20 15000" is the 15.0000 kHz filter for FM. The filters are
// grouped by width, whereas Bandwidths has a line for each mode, so a changed passband has to be
// edited in all three texts.
constexpr char CapsSteps[] = "Tuning steps:\n"
                             "\t100.0 Hz:   \tAM CW USB LSB FM WFM \n"
                             "Filters:\n"
                             "\t6.0000 kHz:   \tAM \n"
                             "\t2.8000 kHz:   \tCW USB LSB \n"
                             "\t15.0000 kHz:   \tFM \n"
                             "\t150.0000 kHz:   \tWFM \n";

} // namespace

// Both answers start with the same bytes, and the settings only add lines after the fixed part.
// The view returned points at storage that lasts as long as the program, so a caller may keep it
// without copying, and nothing is allocated for a repeated request.
QByteArrayView dumpState(bool withSettings)
{
    // Joined once, on the first call, whichever answer that call wants. The QByteArray around the
    // first operand is needed because two plain char arrays cannot be added with +.
    static const QByteArray full = QByteArray(StateFixed) + StateSettings;
    // A view made from a char array ends at its first null character, so the terminator of
    // StateFixed is not counted and would not be sent as part of the answer.
    return withSettings ? QByteArrayView(full) : QByteArrayView(StateFixed);
}

// Takes no account of the state of the radio or the scanner: the text is put together once from
// constants and is the same for every caller. As with dumpState(), the view stays valid until the
// program ends.
QByteArrayView dumpCaps()
{
    // The order matters. RxRange must come directly after Caps, whose last line is its heading,
    // while CapsSteps and Bandwidths bring headings of their own. Each piece ends with a newline,
    // so the lone "\n" makes an empty line before the count of warnings. The additions run from
    // left to right, so the one QByteArray at the front is enough for the char arrays after it.
    static const QByteArray text =
        QByteArray(Caps) + RxRange + CapsSteps + Bandwidths + Capabilities + "\n" + "Overall backend warnings: 0\n";
    // Converts to a view without copying the bytes, which is sound only because text is static; a
    // view of an ordinary local would dangle once the function returned.
    return text;
}

// Reuses Bandwidths whole, its "Bandwidths:" heading included, so that line comes between the mode
// names and the first passband.
QByteArrayView modesAndBandwidths()
{
    // This line of names has no blank before its newline, unlike the mode lists in RxRange, Caps
    // and the set_mode listing of the command table, so they cannot share one constant as they
    // stand. A mode added to the receiver has to be added to each of them.
    static const QByteArray text = QByteArray("AM CW USB LSB FM WFM\n") + Bandwidths;
    return text;
}

} // namespace Rigctl
