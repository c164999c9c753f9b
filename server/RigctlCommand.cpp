// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/RigctlCommand.h"

#include <algorithm>
#include <cstring>

namespace Rigctl {

namespace {

constexpr auto NA = Command::NotAvailable;

// Every command of Hamlib 4.5's rigctld, with its short form, long name and the arguments it
// reads. '*' (reset) has no usable short form, as rigctld reads it as a response-form prefix.
constexpr CommandInfo Commands[] = {
    // short form, long name, command, arguments, of which required, rest of line, values only, listing
    {'F', "set_freq", Command::SetFreq, 1, 1, false, false, nullptr},
    {'f', "get_freq", Command::GetFreq, 0, 0, false, true, nullptr},
    {'M', "set_mode", Command::SetMode, 2, 1, false, false, "AM CW USB LSB FM WFM \n"},
    {'m', "get_mode", Command::GetMode, 0, 0, false, true, nullptr},
    {'I', "set_split_freq", NA, 1, 1, false, false, nullptr},
    {'i', "get_split_freq", NA, 0, 0, false, true, nullptr},
    {'X', "set_split_mode", NA, 2, 2, false, false, nullptr},
    {'x', "get_split_mode", NA, 0, 0, false, true, nullptr},
    {'K', "set_split_freq_mode", NA, 3, 3, false, false, nullptr},
    {'k', "get_split_freq_mode", NA, 0, 0, false, true, nullptr},
    {'S', "set_split_vfo", Command::SetSplitVfo, 2, 2, false, false, nullptr},
    {'s', "get_split_vfo", Command::GetSplitVfo, 0, 0, false, true, nullptr},
    {'N', "set_ts", NA, 1, 1, false, false, nullptr},
    {'n', "get_ts", NA, 0, 0, false, true, nullptr},
    // The receiver's levels are read from its audio: the signal strength alone. It has no
    // functions or parameters, and no level can be set: those lists are empty, written as
    // rigctld writes them for it.
    {'L', "set_level", NA, 2, 2, false, false, "\n"},
    {'l', "get_level", Command::GetLevel, 1, 1, false, true, "RAWSTR STRENGTH \n"},
    {'U', "set_func", NA, 2, 2, false, false, "\n"},
    {'u', "get_func", NA, 1, 1, false, true, "\n"},
    {'P', "set_parm", NA, 2, 2, false, false, "\n"},
    {'p', "get_parm", NA, 1, 1, false, true, "\n"},
    {'G', "vfo_op", Command::VfoOp, 1, 1, false, false, "FROM_VFO MCL \n"},
    // The PC's scan: VFO starts it, STOP ends it.
    {'g', "scan", Command::Scan, 2, 2, false, false, "VFO \n"},
    {'A', "set_trn", NA, 1, 1, false, false, nullptr},
    {'a', "get_trn", NA, 0, 0, false, true, nullptr},
    {'R', "set_rptr_shift", NA, 1, 1, false, false, nullptr},
    {'r', "get_rptr_shift", NA, 0, 0, false, true, nullptr},
    {'O', "set_rptr_offs", NA, 1, 1, false, false, nullptr},
    {'o', "get_rptr_offs", NA, 0, 0, false, true, nullptr},
    {'C', "set_ctcss_tone", NA, 1, 1, false, false, nullptr},
    {'c', "get_ctcss_tone", NA, 0, 0, false, true, nullptr},
    {'D', "set_dcs_code", NA, 1, 1, false, false, nullptr},
    {'d', "get_dcs_code", NA, 0, 0, false, true, nullptr},
    {0x90, "set_ctcss_sql", NA, 1, 1, false, false, nullptr},
    {0x91, "get_ctcss_sql", NA, 0, 0, false, true, nullptr},
    {0x92, "set_dcs_sql", NA, 1, 1, false, false, nullptr},
    {0x93, "get_dcs_sql", NA, 0, 0, false, true, nullptr},
    {'V', "set_vfo", Command::SetVfo, 1, 1, false, false, "VFOA \n"},
    {'v', "get_vfo", Command::GetVfo, 0, 0, false, true, nullptr},
    {'T', "set_ptt", Command::SetPtt, 1, 1, false, false, nullptr},
    {'t', "get_ptt", Command::GetPtt, 0, 0, false, true, nullptr},
    {'E', "set_mem", Command::SetMem, 1, 1, false, false, nullptr},
    {'e', "get_mem", Command::GetMem, 0, 0, false, true, nullptr},
    {'H', "set_channel", NA, 1, 1, false, false, nullptr},
    {'h', "get_channel", NA, 2, 2, false, false, nullptr},
    {'B', "set_bank", NA, 1, 1, false, false, nullptr},
    {'_', "get_info", Command::GetInfo, 0, 0, false, true, nullptr},
    {'J', "set_rit", NA, 1, 1, false, false, nullptr},
    {'j', "get_rit", NA, 0, 0, false, true, nullptr},
    {'Z', "set_xit", NA, 1, 1, false, false, nullptr},
    {'z', "get_xit", NA, 0, 0, false, true, nullptr},
    {'Y', "set_ant", NA, 2, 2, false, false, nullptr},
    {'y', "get_ant", NA, 1, 1, false, true, nullptr},
    {0x87, "set_powerstat", NA, 1, 1, false, false, nullptr},
    {0x88, "get_powerstat", Command::GetPowerstat, 0, 0, false, true, nullptr},
    {0x89, "send_dtmf", NA, 1, 1, false, false, nullptr},
    {0x8a, "recv_dtmf", NA, 0, 0, false, true, nullptr},
    {0, "reset", NA, 1, 1, false, false, nullptr},
    {'w', "send_cmd", NA, 1, 1, true, false, nullptr},
    {'W', "send_cmd_rx", NA, 2, 2, false, false, nullptr},
    {'b', "send_morse", NA, 1, 1, true, false, nullptr},
    {0xbb, "stop_morse", NA, 0, 0, false, false, nullptr},
    {0xbc, "wait_morse", NA, 0, 0, false, false, nullptr},
    {0x94, "send_voice_mem", NA, 1, 1, false, false, nullptr},
    {0x8b, "get_dcd", Command::GetDcd, 0, 0, false, true, nullptr},
    {0x8d, "set_twiddle", NA, 1, 1, false, false, nullptr},
    {0x8e, "get_twiddle", NA, 0, 0, false, true, nullptr},
    {0x97, "uplink", NA, 1, 1, false, false, nullptr},
    {0x95, "set_cache", NA, 1, 1, false, false, nullptr},
    {0x96, "get_cache", NA, 0, 0, false, true, nullptr},
    {'2', "power2mW", NA, 3, 3, false, true, nullptr},
    {'4', "mW2power", NA, 3, 3, false, true, nullptr},
    {'1', "dump_caps", Command::DumpCaps, 0, 0, false, false, nullptr},
    {'3', "dump_conf", Command::DumpConf, 0, 0, false, false, nullptr},
    {0x8f, "dump_state", Command::DumpState, 0, 0, false, true, nullptr},
    {0xf0, "chk_vfo", Command::ChkVfo, 0, 0, false, true, nullptr},
    {0xf2, "set_vfo_opt", NA, 1, 1, false, false, nullptr},
    {0xf3, "get_vfo_info", Command::GetVfoInfo, 1, 1, false, true, nullptr},
    {0xf5, "get_rig_info", NA, 0, 0, false, true, nullptr},
    {0xf4, "get_vfo_list", Command::GetVfoList, 0, 0, false, true, nullptr},
    {0xf6, "get_modes", Command::GetModes, 0, 0, false, true, nullptr},
    {0xf9, "get_clock", NA, 0, 0, false, false, nullptr},
    {0xf8, "set_clock", NA, 1, 1, false, false, nullptr},
    // Not for a network client to stop the program with.
    {0xf1, "halt", NA, 0, 0, false, false, nullptr},
    {0x8c, "pause", NA, 1, 1, false, false, nullptr},
    {0x98, "password", NA, 1, 1, false, false, nullptr},
    {0xf7, "get_mode_bandwidths", Command::GetModeBandwidths, 1, 1, false, false, nullptr},
    {0xa0, "set_separator", NA, 1, 1, false, false, nullptr},
    {0xa1, "get_separator", Command::GetSeparator, 0, 0, false, false, nullptr},
    {0xa2, "set_lock_mode", NA, 1, 1, false, false, nullptr},
    {0xa3, "get_lock_mode", Command::GetLockMode, 0, 0, false, false, nullptr},
    {0xa4, "send_raw", NA, 2, 2, false, false, nullptr},
    // Quitting has no long name in rigctld.
    {'q', "", Command::Quit, 0, 0, false, false, nullptr},
    {'Q', "", Command::Quit, 0, 0, false, false, nullptr},
};

enum CharClass : quint8 {
    Blank = 1, // what rigctld's scanf("%s") stops at
    Separator = 2, // starts the extended form with itself as the separator
};

// Looked up per character rather than compared, as every byte of every line passes here.
struct Lookup
{
    std::array<const CommandInfo*, 256> byCode{};
    std::array<quint8, 256> classes{};
    struct Name
    {
        QByteArrayView name;
        const CommandInfo* info;
    };
    std::array<Name, std::size(Commands)> byName{};

    Lookup()
    {
        for (const CommandInfo& info : Commands) {
            if (info.code != 0)
                byCode[info.code] = &info;
        }
        for (char c : {' ', '\t', '\n', '\v', '\f', '\r'})
            classes[uchar(c)] = Blank;
        // ASCII punctuation, other than what begins something else (a long name, get_info, a
        // comment); rigctld also leaves out the parentheses.
        for (int c = 0x21; c <= 0x7e; ++c) {
            const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            if (!alphanumeric && !std::strchr("\\_#()", c))
                classes[size_t(c)] = Separator;
        }
        for (size_t i = 0; i < std::size(Commands); ++i)
            byName[i] = {QByteArrayView(Commands[i].name), &Commands[i]};
        std::sort(byName.begin(), byName.end(), [](const Name& a, const Name& b) { return a.name < b.name; });
    }
};

const Lookup& lookup()
{
    static const Lookup table;
    return table;
}

bool isBlank(char c)
{
    return lookup().classes[uchar(c)] & Blank;
}

bool isSeparator(char c)
{
    return lookup().classes[uchar(c)] & Separator;
}

} // namespace

bool Request::asksListing() const
{
    return info->listing && argumentCount > 0 && arguments[0] == "?";
}

const CommandInfo* commandByCode(quint8 code)
{
    return lookup().byCode[code];
}

const CommandInfo* commandByName(QByteArrayView name)
{
    if (name.isEmpty())
        return nullptr;
    const auto& names = lookup().byName;
    const auto found =
        std::lower_bound(names.begin(), names.end(), name,
                         [](const Lookup::Name& entry, QByteArrayView wanted) { return entry.name < wanted; });
    return found != names.end() && found->name == name ? found->info : nullptr;
}

Step LineReader::next(Form& form)
{
    // One pass of this loop reads what rigctld reads in one call of its parser: an optional
    // '+', an optional separator, then a command character.
    while (!atEnd()) {
        char c = take();
        if (c == '+') {
            form.extended = true;
            if (atEnd())
                break;
            c = take();
        }
        if (isSeparator(c)) {
            form.extended = true;
            form.separator = c;
            if (atEnd())
                break;
            c = take();
        }
        if (c == '#') {
            skipRest();
            break;
        }
        if (c == '\\') {
            // The first character is taken as it is, blank or not; the rest is the next word.
            if (atEnd())
                return {Step::Unknown, {}};
            char name[MaxNameLength + 1];
            name[0] = take();
            const QByteArrayView rest = word();
            if (rest.size() >= MaxNameLength)
                return {Step::Unknown, {}};
            std::memcpy(name + 1, rest.data(), size_t(rest.size()));
            const CommandInfo* info = commandByName(QByteArrayView(name, rest.size() + 1));
            if (!info)
                return {Step::Unknown, {}};
            return readArguments(info, form);
        }
        if (const CommandInfo* info = commandByCode(quint8(c)))
            return readArguments(info, form);
        if (!isBlank(c))
            return {Step::Unknown, {}};
    }
    return {Step::End, {}};
}

Step LineReader::readArguments(const CommandInfo* info, const Form& form)
{
    Step step{Step::Command, {info, {}, 0, form}};
    Request& request = step.request;
    if (info->restOfLine) {
        // Everything after the command character, its first blank included.
        if (atEnd())
            step.kind = Step::MissingArguments;
        else
            request.arguments[request.argumentCount++] = m_line.sliced(m_position);
        skipRest();
        return step;
    }
    for (int i = 0; i < info->arguments; ++i) {
        // Asked what it takes, a command reads nothing more.
        if (i > 0 && request.arguments[0].startsWith('?'))
            break;
        // rigctld reads one character after the command, whatever it is, before each word.
        if (!atEnd())
            ++m_position;
        const QByteArrayView argument = word();
        if (argument.isEmpty()) {
            if (i < info->required)
                step.kind = Step::MissingArguments;
            break;
        }
        request.arguments[request.argumentCount++] = argument;
    }
    return step;
}

QByteArrayView LineReader::word()
{
    const char* const data = m_line.data();
    const qsizetype size = m_line.size();
    qsizetype position = m_position;
    while (position < size && isBlank(data[position]))
        ++position;
    const qsizetype start = position;
    while (position < size && !isBlank(data[position]))
        ++position;
    m_position = position;
    return QByteArrayView(data + start, position - start);
}

} // namespace Rigctl
