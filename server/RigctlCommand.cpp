// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/RigctlCommand.h"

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
    // The receiver has no levels, functions or parameters: their lists are empty, written as
    // rigctld writes them for it.
    {'L', "set_level", NA, 2, 2, false, false, "\n"},
    {'l', "get_level", NA, 1, 1, false, true, ""},
    {'U', "set_func", NA, 2, 2, false, false, "\n"},
    {'u', "get_func", NA, 1, 1, false, true, "\n"},
    {'P', "set_parm", NA, 2, 2, false, false, "\n"},
    {'p', "get_parm", NA, 1, 1, false, true, "\n"},
    {'G', "vfo_op", NA, 1, 1, false, false, nullptr},
    {'g', "scan", NA, 2, 2, false, false, nullptr},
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
    {'E', "set_mem", NA, 1, 1, false, false, nullptr},
    {'e', "get_mem", NA, 0, 0, false, true, nullptr},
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
    {0x8b, "get_dcd", NA, 0, 0, false, true, nullptr},
    {0x8d, "set_twiddle", NA, 1, 1, false, false, nullptr},
    {0x8e, "get_twiddle", NA, 0, 0, false, true, nullptr},
    {0x97, "uplink", NA, 1, 1, false, false, nullptr},
    {0x95, "set_cache", NA, 1, 1, false, false, nullptr},
    {0x96, "get_cache", NA, 0, 0, false, true, nullptr},
    {'2', "power2mW", NA, 3, 3, false, true, nullptr},
    {'4', "mW2power", NA, 3, 3, false, true, nullptr},
    {'1', "dump_caps", Command::DumpCaps, 0, 0, false, false, nullptr},
    {'3', "dump_conf", NA, 0, 0, false, false, nullptr},
    {0x8f, "dump_state", Command::DumpState, 0, 0, false, true, nullptr},
    {0xf0, "chk_vfo", Command::ChkVfo, 0, 0, false, true, nullptr},
    {0xf2, "set_vfo_opt", NA, 1, 1, false, false, nullptr},
    {0xf3, "get_vfo_info", NA, 1, 1, false, true, nullptr},
    {0xf5, "get_rig_info", NA, 0, 0, false, true, nullptr},
    {0xf4, "get_vfo_list", Command::GetVfoList, 0, 0, false, true, nullptr},
    {0xf6, "get_modes", Command::GetModes, 0, 0, false, true, nullptr},
    {0xf9, "get_clock", NA, 0, 0, false, false, nullptr},
    {0xf8, "set_clock", NA, 1, 1, false, false, nullptr},
    // Not for a network client to stop the program with.
    {0xf1, "halt", NA, 0, 0, false, false, nullptr},
    {0x8c, "pause", NA, 1, 1, false, false, nullptr},
    {0x98, "password", NA, 1, 1, false, false, nullptr},
    {0xf7, "get_mode_bandwidths", NA, 1, 1, false, false, nullptr},
    {0xa0, "set_separator", NA, 1, 1, false, false, nullptr},
    {0xa1, "get_separator", NA, 0, 0, false, false, nullptr},
    {0xa2, "set_lock_mode", NA, 1, 1, false, false, nullptr},
    {0xa3, "get_lock_mode", Command::GetLockMode, 0, 0, false, false, nullptr},
    {0xa4, "send_raw", NA, 2, 2, false, false, nullptr},
    // Quitting has no long name in rigctld.
    {'q', "", Command::Quit, 0, 0, false, false, nullptr},
    {'Q', "", Command::Quit, 0, 0, false, false, nullptr},
};

struct CodeIndex
{
    std::array<const CommandInfo*, 256> rows{};
    CodeIndex()
    {
        for (const CommandInfo& info : Commands) {
            if (info.code != 0)
                rows[info.code] = &info;
        }
    }
};

// What rigctld's scanf("%s") stops at.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// ASCII punctuation other than those that begin something else (a long name, get_info, a
// comment) starts the extended form with itself as the separator; rigctld also leaves out the
// parentheses.
bool isSeparator(char c)
{
    const auto u = uchar(c);
    if (u < 0x21 || u > 0x7e || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
        return false;
    return std::strchr("\\_#()", c) == nullptr;
}

} // namespace

bool Request::asksListing() const
{
    return info->listing && argumentCount > 0 && arguments[0].startsWith('?');
}

const CommandInfo* commandByCode(quint8 code)
{
    static const CodeIndex index;
    return index.rows[code];
}

const CommandInfo* commandByName(QByteArrayView name)
{
    if (name.isEmpty())
        return nullptr;
    for (const CommandInfo& info : Commands) {
        if (name == QByteArrayView(info.name))
            return &info;
    }
    return nullptr;
}

Step LineReader::next(Form& form)
{
    // One pass of this loop reads what rigctld reads in one call of its parser: an optional
    // '+', an optional separator, then a command character.
    while (!atEnd()) {
        char c = m_line[m_position++];
        if (c == '+') {
            form.extended = true;
            if (atEnd())
                break;
            c = m_line[m_position++];
        }
        if (isSeparator(c)) {
            form.extended = true;
            form.separator = c;
            if (atEnd())
                break;
            c = m_line[m_position++];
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
            name[0] = m_line[m_position++];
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
    while (!atEnd() && isBlank(m_line[m_position]))
        ++m_position;
    const qsizetype start = m_position;
    while (!atEnd() && !isBlank(m_line[m_position]))
        ++m_position;
    return m_line.sliced(start, m_position - start);
}

} // namespace Rigctl
