#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed corpus of each fuzz target into fuzz/corpus/<target>/.

The seeds are committed; run this only to change them. Each seed is a small, well-formed input
of the kind the target sees in use, so that the fuzzer starts from the interesting paths.
"""

import pathlib
import struct

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"


def write(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


# --- packet_stream: a script of line events (see packet_stream.cpp) -------------------------

def arrive(hex_bytes, after_ms=0):
    data = bytes.fromhex(hex_bytes)
    assert len(data) < 256 and after_ms < 32
    return bytes([after_ms * 8, len(data)]) + data


def quiet(ms):
    return bytes([4, ms // 4])


def toggle(matcher):
    return bytes([5, matcher])


def reopen():
    return bytes([6])


def start_string(matcher, choice):
    return bytes([7, matcher, choice])


# The start strings the window gives its matchers at start-up (indexes into StartStrings), then
# a reopening so that they take them, and pdGetMode switched on as after a successful search.
CONNECTED = (start_string(1, 3) + start_string(2, 4) + start_string(3, 5) + reopen()
             + toggle(2))
REPLY = "FEFE01080300005046 01FD".replace(" ", "")
READ = "FEFE080103FD"


def packet_stream_seeds():
    write("packet_stream", "search-reply", arrive(READ + READ) + arrive(REPLY, 3) + arrive(REPLY, 1))
    write("packet_stream", "tuning-step",
          CONNECTED + arrive("FEFE0801050000504601FD" + READ + READ) + arrive(REPLY, 2)
          + arrive(REPLY, 2))
    write("packet_stream", "frequency-broadcast", CONNECTED + arrive("FEFE0008000000504501FD"))
    write("packet_stream", "mode-broadcasts",
          CONNECTED + arrive("FEFE00080102FD") + arrive("FEFE0008010502FD", 5)
          + arrive("FEFE01080400FD"))
    write("packet_stream", "broadcast-split-late",
          CONNECTED + arrive("FEFE00080000") + quiet(300) + arrive("00504501FD"))
    write("packet_stream", "reply-split-bytewise",
          b"".join(arrive(REPLY[i:i + 2], 1) for i in range(0, len(REPLY), 2)))
    write("packet_stream", "noise-then-reply",
          arrive("FEFEFEFE01FEFE010803FFFD00FE") + arrive("FEFEFE01080300000000 01FD".replace(" ", "")))
    write("packet_stream", "closed-mid-frame", arrive("FEFE0108030000") + reopen() + arrive(REPLY))
    write("packet_stream", "switched-off-mid-frame",
          arrive("FEFE01080300") + toggle(0) + arrive("005046 01FD".replace(" ", "")) + toggle(0)
          + arrive(REPLY))


# --- civ_frame: data parts and bus traffic ------------------------------------------------

def civ_frame_seeds():
    write("civ_frame", "report-145.5MHz", bytes.fromhex("0000504501"))
    write("civ_frame", "report-999.9999MHz", bytes.fromhex("0099999909"))
    write("civ_frame", "report-nibbles-above-9", bytes.fromhex("00FAFBFCFD"))
    write("civ_frame", "mode-fmn", bytes.fromhex("0502"))
    write("civ_frame", "set-count-1465000", struct.pack(">I", 1465000) + bytes.fromhex("00"))
    write("civ_frame", "traffic-read-set-mode",
          bytes.fromhex("FEFE080103FD" "FEFE0801050000504601FD" "FEFE08010605FDFEFE080104FD"))
    write("civ_frame", "traffic-collision", bytes.fromhex("FEFE0801FCFEFE080103FDFEFEFEFE08E003FD"))


# --- hive_text: settings files ----------------------------------------------------------------

def hive_text_seeds():
    write("hive_text", "settings.reg", (
        "REGEDIT4\n\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\ORVA Net\\Receiver\\R7000]\n"
        "\"Port\"=dword:00000003\n\"Rate\"=dword:00000001\n\"Data\"=dword:00000001\n"
        "\"Stop\"=dword:00000000\n\"Address\"=dword:00000004\n\"Freq\"=dword:08a5c3e0\n"
        "\"GHz\"=dword:00000000\n\"Small\"=dword:00000000\n\"Hints\"=dword:00000001\n\n"
    ).encode())
    write("hive_text", "port-map.reg", (
        "REGEDIT4\n\n"
        "[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\n"
        "\"/dev/ttyUSB0\"=\"COM3\"\n\"/dev/pts/4\"=\"COM5\"\n"
        "\"/dev/serial/by-id/usb-Quoted \\\"name\\\" \\\\ here\"=\"COM7\"\n\n"
    ).encode())
    write("hive_text", "version5-crlf-bom.reg", (
        "\ufeffWindows Registry Editor Version 5.00\r\n\r\n"
        "; exported by hand\r\n"
        "[HKEY_CURRENT_USER\\Software\\Ünïcödé]\r\n@=\"default\"\r\n"
        "\"Blob\"=hex:01,02,03,\\\r\n  04,05\r\n\"Path\"=hex(2):41,00,00,00\r\n"
    ).encode("utf-8"))
    write("hive_text", "empty-keys.reg",
          b"REGEDIT4\n\n[HKEY_CURRENT_USER]\n\n[HKEY_CURRENT_USER\\A\\B\\C]\n\n[HKEY_CURRENT_USER\\a]\n")


# --- version_block: bare blocks and ELF files holding one ---------------------------------------

def utf16z(text):
    return text.encode("utf-16-le") + b"\0\0"


def pad4(data):
    return data + b"\0" * (-len(data) % 4)


def node(key, kind, value_length, value=b"", children=()):
    body = pad4(struct.pack("<HHH", 0, value_length, kind) + utf16z(key)) + value
    for child in children:
        body = pad4(body) + child
    return struct.pack("<H", len(body)) + body[2:]


def string_node(name, value):
    data = utf16z(value)
    return node(name, 1, len(data) // 2, data)


def version_block(fixed=True, strings=True, translations=True):
    fixed_info = b""
    if fixed:
        fixed_info = struct.pack("<13I", 0xFEEF04BD, 0x00010000, 0x00030000, 0x00010031,
                                 0x00020000, 0, 0x3F, 0, 0, 1, 0, 0, 0)
    children = []
    if strings:
        table = node("040904E4", 1, 0, b"", [string_node("FileVersion", "3.0.1.49"),
                                              string_node("ProductName", "Vexar"),
                                              string_node("Comments", "")])
        children.append(node("StringFileInfo", 1, 0, b"", [table]))
    if translations:
        var = node("Translation", 0, 4, struct.pack("<HH", 0x0409, 0x04E4))
        children.append(node("VarFileInfo", 1, 0, b"", [var]))
    return pad4(node("VS_VERSION_INFO", 0, len(fixed_info), fixed_info, children))


def elf(section, bits=64, little=True):
    """A minimal relocatable ELF file whose only section besides the names is .vexar.version."""
    order = "<" if little else ">"
    names = b"\0.shstrtab\0.vexar.version\0"
    header_size = 64 if bits == 64 else 52
    section_header_size = 64 if bits == 64 else 40
    names_offset = header_size
    data_offset = names_offset + len(names)
    table_offset = data_offset + len(section)
    ident = b"\x7fELF" + bytes([2 if bits == 64 else 1, 1 if little else 2, 1]) + b"\0" * 9
    if bits == 64:
        header = ident + struct.pack(order + "HHIQQQIHHHHHH", 1, 62, 1, 0, 0, table_offset, 0,
                                     header_size, 0, 0, section_header_size, 3, 1)
        def entry(name, kind, offset, size):
            return struct.pack(order + "IIQQQQIIQQ", name, kind, 0, 0, offset, size, 0, 0, 1, 0)
    else:
        header = ident + struct.pack(order + "HHIIIIIHHHHHH", 1, 3, 1, 0, 0, table_offset, 0,
                                     header_size, 0, 0, section_header_size, 3, 1)
        def entry(name, kind, offset, size):
            return struct.pack(order + "IIIIIIIIII", name, kind, 0, 0, offset, size, 0, 0, 1, 0)
    table = (b"\0" * section_header_size + entry(1, 3, names_offset, len(names))
             + entry(11, 1, data_offset, len(section)))
    return header + names + section + table


def version_block_seeds():
    block = version_block()
    write("version_block", "block", block)
    write("version_block", "block-without-fixed-info", version_block(fixed=False))
    write("version_block", "block-without-translations", version_block(translations=False))
    write("version_block", "block-fixed-info-only", version_block(strings=False, translations=False))
    write("version_block", "elf64-little", elf(block))
    write("version_block", "elf32-big", elf(block, bits=32, little=False))


# --- rigctl_line: what network clients send ----------------------------------------------------

def rigctl_line_seeds():
    write("rigctl_line", "connect", b"\\chk_vfo\n\\dump_state\n\\get_powerstat\n")
    write("rigctl_line", "short_commands", b"f\nF 145500000\nm\nM FM 15000\nv\n")
    write("rigctl_line", "extended_forms", b"+f\n;\\get_mode\n|\\set_freq 145500000.000000\n+T 1\n")
    write("rigctl_line", "garbage_then_good", b"xyz\n\x01\xff\x7f\nM\nF\n\r\nf\n")
    write("rigctl_line", "before_set_mode", b"\\get_lock_mode\nM USB -1\nS 0 VFOA\nV VFOA\nq\n")
    # What real clients send (as in tests/unit/server/tst_RigctlTranscripts.cpp).
    open_ = b"\\chk_vfo\n\\dump_state\nV VFOA\n"
    write("rigctl_line", "rigctl", open_ + b"\\get_powerstat\nf\nm\nq\n")
    write("rigctl_line", "python_hamlib",
          open_ + b"f\nm\nF 145500000.000000\nf\n\\get_lock_mode\nM AM 0\nm\nq\n")
    write("rigctl_line", "grig", open_ + b"f\nm\nf\nf\ns\nm\nf\nq\n")
    write("rigctl_line", "gpredict", b"F  145800000\nf\nAOS\nF  145801200\nf\n\x8b\nq\n")
    write("rigctl_line", "cqrlog_2_5_2", b"fmv\nF 145500000\nM FM 15000\nV VFOA\nJ 0\nfmv\n")
    write("rigctl_line", "cqrlog_vfo_check",
          b"\\chk_vfo\n+f +m +v\n+F 145500000\n+M USB 2700\n+J 0\n+f +m \n")
    write("rigctl_line", "cqrlog_current",
          b"+\\chk_vfo\n+\\dump_caps\n+\\get_func ?\n+\\set_func ?\n+\\get_level ?\n"
          b"+\\set_level ?\n+f +m +v\n+\\get_ptt\n")
    # The memory channels as rigctl -m 2 reaches them, with channels and operations refused.
    write("rigctl_line", "memory",
          open_ + b"V MEM\nf\nE 5\ne\nG FROM_VFO\nG MCL\nG ?\n+e\n;E 99\nE 0\nE 100\nE 5.5\n"
          b"G TO_VFO\nG nonsense\nV VFOA\nv\nq\n")
    # The line grammar: commands sharing a line, the prefixes, comments, what is unknown.
    write("rigctl_line", "lines",
          b"f m\r\n+f m\n;f;m\n,f\n++f\n+\nf\n+\\chk_vfo f\nF 145500000 f\n\\get_freq \\get_mode\n"
          b"# a comment\nf #m\nM ? f\nV ?\n\\get_vfo_list\n\\get_modes\n(f\nV XYZ f\n"
          b"L AF 0.5 f\nF 145500000,5\nb CQ CQ\nf q m\n")


# --- web_message: what a browser sends on the page's WebSocket --------------------------------

def web_message_seeds():
    write("web_message", "tune", b'{"type":"tune","hertz":145500000}')
    write("web_message", "step_down", b'{"type":"step","hertz":-12500}')
    write("web_message", "typed", b'{"type":"typed","text":"145.5 MHz"}')
    write("web_message", "mode", b'{"type":"mode","mode":"FMN"}')
    write("web_message", "audio", b'{"type":"audio","on":true}')
    write("web_message", "bookmarks", b'{"type":"bookmarks","filter":"marine","offset":50}')
    write("web_message", "bookmark", b'{"type":"bookmark","index":3,"hertz":156800000}')
    write("web_message", "scan", b'{"type":"scan","do":"lockout"}')
    write("web_message", "huge", b'{"type":"tune","hertz":1e300}')
    write("web_message", "escapes", b'{"type":"typed","text":"\\u0000\\ud800"}')
    write("web_message", "nesting", b"[" * 36)


if __name__ == "__main__":
    packet_stream_seeds()
    civ_frame_seeds()
    hive_text_seeds()
    version_block_seeds()
    rigctl_line_seeds()
    web_message_seeds()
