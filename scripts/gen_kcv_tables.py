#!/usr/bin/env python3
"""Writes src/text/UmqKcvTable.cpp, the code tables of the character-code
converters, from the system's own codecs:

- JIS X 0208 and the vendor rows (NEC special characters, NEC-selected IBM
  extensions, IBM extensions) from Python's cp932 codec;
- JIS X 0212 from glibc's EUC-JP-MS through iconv(3);
- the upper halves of ISO 8859 from /usr/share/i18n/charmaps.

The converters' own choices are applied here where they differ from a codec:
Unicode to Shift_JIS searches JIS X 0208 (with the alternate forms listed
below), then the NEC row, the NEC-selected IBM rows and the IBM rows, taking
the first match (cp932's encoder prefers the IBM rows); single bytes below
0xA0 never reach the tables. Run it from the repository root; it needs only
the standard library.
"""

import ctypes
import ctypes.util
import gzip
import os
import sys

OUT = os.path.join("src", "text", "UmqKcvTable.cpp")

# JIS X 0208 cells taken from cp932: rows 0x21-0x28 as assigned, the kanji
# rows 0x30-0x4F (up to 0x4F53) and 0x50-0x73, and 0x7421-0x7426.
def jis0208_rows():
    for row in list(range(0x21, 0x29)) + list(range(0x30, 0x75)):
        for cell in range(0x21, 0x7F):
            code = row << 8 | cell
            if row == 0x4F and code > 0x4F53:
                continue
            if row == 0x74 and code > 0x7426:
                continue
            yield code


def jis_to_sjis(jis):
    row, cell = jis >> 8, jis & 0xFF
    lead = (row + 1) // 2 + (0x70 if row <= 0x5E else 0xB0)
    if row & 1:
        trail = cell + (0x1F if cell <= 0x5F else 0x20)
    else:
        trail = cell + 0x7E
    return lead << 8 | trail


def cp932(sjis):
    data = bytes([sjis >> 8, sjis & 0xFF]) if sjis > 0xFF else bytes([sjis])
    try:
        text = data.decode("cp932")
    except UnicodeDecodeError:
        return 0
    if len(text) != 1:
        return 0
    return ord(text)


# Where the JIS X 0208 convention and cp932 name different characters for
# one cell, Unicode to JIS accepts both.
ALTERNATES = [
    (0x2014, 0x213D), (0x2015, 0x213D), (0x2016, 0x2142), (0x2225, 0x2142),
    (0x301C, 0x2141), (0xFF5E, 0x2141), (0x2212, 0x215D), (0xFF0D, 0x215D),
    (0x00A2, 0x2171), (0xFFE0, 0x2171), (0x00A3, 0x2172), (0xFFE1, 0x2172),
    (0x00AC, 0x224C), (0xFFE2, 0x224C), (0x005C, 0x2140), (0xFF3C, 0x2140),
]

# The Unicode blocks (code point high bytes) that Unicode to JIS X 0208 looks in.
JIS0208_BLOCKS = {0x00, 0x03, 0x04, 0x20, 0x21, 0x22, 0x23, 0x25, 0x26, 0x30, 0xFF} | set(
    range(0x4E, 0xA0))

# JIS X 0212 rows taken from EUC-JP-MS (its rows 0x73-0x7E hold vendor
# characters and private use, which are not JIS X 0212).
JIS0212_ROWS = [0x22, 0x26, 0x27, 0x29, 0x2A, 0x2B] + list(range(0x30, 0x6E))


class Iconv:
    def __init__(self, source, target):
        libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        self.open = libc.iconv_open
        self.open.restype = ctypes.c_void_p
        self.open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self.conv = libc.iconv
        self.conv.restype = ctypes.c_size_t
        self.conv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p),
                              ctypes.POINTER(ctypes.c_size_t), ctypes.POINTER(ctypes.c_char_p),
                              ctypes.POINTER(ctypes.c_size_t)]
        self.handle = self.open(target.encode(), source.encode())
        if self.handle in (None, ctypes.c_void_p(-1).value):
            sys.exit("iconv cannot convert %s to %s" % (source, target))

    def __call__(self, data):
        self.conv(self.handle, None, None, None, None)  # reset the state
        inbuf = ctypes.create_string_buffer(data, len(data))
        outbuf = ctypes.create_string_buffer(64)
        inp = ctypes.c_char_p(ctypes.addressof(inbuf))
        outp = ctypes.c_char_p(ctypes.addressof(outbuf))
        inleft = ctypes.c_size_t(len(data))
        outleft = ctypes.c_size_t(64)
        result = self.conv(self.handle, ctypes.byref(inp), ctypes.byref(inleft),
                           ctypes.byref(outp), ctypes.byref(outleft))
        if result == ctypes.c_size_t(-1).value or inleft.value != 0:
            return None
        return outbuf.raw[:64 - outleft.value].decode("utf-32-be")


def charmap_upper_half(part):
    path = "/usr/share/i18n/charmaps/ISO-8859-%d.gz" % part
    table = [0] * 96
    with gzip.open(path, "rt", encoding="latin-1") as f:
        in_map = False
        for line in f:
            if line.startswith("CHARMAP"):
                in_map = True
                continue
            if line.startswith("END CHARMAP"):
                break
            if not in_map or not line.startswith("<U"):
                continue
            fields = line.split()
            if len(fields) < 2 or not fields[1].startswith("/x"):
                continue
            byte = int(fields[1][2:4], 16)
            if len(fields[1]) != 4 or byte < 0xA0:
                continue
            table[byte - 0xA0] = int(fields[0][2:fields[0].index(">")], 16)
    return table


def vendor_row(first, last):
    return [cp932(code) if (code & 0xFF) != 0x7F else 0 for code in range(first, last + 1)]


# The second vendor symbol set, as the converters define it: ranges of
# Shift_JIS codes onto consecutive code points. Code point 0 marks a known
# symbol without a Unicode equivalent.
VENDOR2_RANGES = [
    (0xFD, 0xFD, 0x00A9), (0xFE, 0xFE, 0x2122), (0xFF, 0xFF, 0x2026),
    (0x8540, 0x8553, 0x2460), (0x855E, 0x8571, 0x2474), (0x857C, 0x857E, 0x2776),
    (0x8580, 0x8585, 0x2779), (0x8592, 0x859A, 0x2488), (0x859F, 0x85AA, 0x2160),
    (0x85B2, 0x85BD, 0x2170), (0x85DB, 0x85F4, 0x249C), (0x8645, 0x8645, 0xFF4D),
    (0x864B, 0x864B, 0xFF47), (0x8650, 0x8650, 0xFF4C), (0x8840, 0x8840, 0x222E),
    (0x8841, 0x8841, 0x221F), (0x8842, 0x8842, 0x22BF), (0x8854, 0x8854, 0x301D),
    (0x8855, 0x8855, 0x301F), (0x8868, 0x8868, 0x3094), (0x886A, 0x886D, 0x30F7),
    (0xEB51, 0xEB51, 0xFE33), (0xEB5C, 0xEB5C, 0xFE31), (0xEB64, 0xEB64, 0xFE30),
    (0xEB69, 0xEB69, 0xFE35), (0xEB6A, 0xEB6A, 0xFE36), (0xEB6B, 0xEB6B, 0xFE39),
    (0xEB6C, 0xEB6C, 0xFE3A), (0xEB6F, 0xEB6F, 0xFE37), (0xEB70, 0xEB70, 0xFE38),
    (0xEB71, 0xEB71, 0xFE3F), (0xEB72, 0xEB72, 0xFE40), (0xEB73, 0xEB73, 0xFE3D),
    (0xEB74, 0xEB74, 0xFE3E), (0xEB75, 0xEB75, 0xFE41), (0xEB76, 0xEB76, 0xFE42),
    (0xEB77, 0xEB77, 0xFE43), (0xEB78, 0xEB78, 0xFE44), (0xEB79, 0xEB79, 0xFE3B),
    (0xEB7A, 0xEB7A, 0xFE3C),
]
VENDOR2_NO_EQUIVALENT = [0x8591, 0x85AB, 0x85AC, 0x85AD, 0x85BF, 0x85C0, 0x85C1, 0xEB41,
                         0xEB42, 0xEB50, 0xEB5B, 0xEB5D, 0xEB60, 0xEB61, 0xEB62, 0xEB63,
                         0xEB6D, 0xEB6E, 0xEC9F, 0xECA1, 0xECA3, 0xECA5, 0xECA7, 0xECE1,
                         0xECE3, 0xECE5, 0xECEC, 0xED40, 0xED42, 0xED44, 0xED46, 0xED48,
                         0xED83, 0xED85, 0xED87, 0xED8E, 0xED95, 0xED96]


def build():
    jis0208 = [0] * (94 * 94)
    for jis in jis0208_rows():
        ucs = cp932(jis_to_sjis(jis))
        if ucs:
            jis0208[((jis >> 8) - 0x21) * 94 + (jis & 0xFF) - 0x21] = ucs

    euc = Iconv("EUC-JP-MS", "UTF-32BE")
    jis0212 = [0] * (94 * 94)
    for row in JIS0212_ROWS:
        for cell in range(0x21, 0x7F):
            text = euc(bytes([0x8F, row | 0x80, cell | 0x80]))
            if text and len(text) == 1:
                cp = ord(text)
                assert not 0xE000 <= cp <= 0xF8FF, "private use in JIS X 0212 row %x" % row
                jis0212[(row - 0x21) * 94 + cell - 0x21] = cp

    nec = vendor_row(0x8740, 0x879C)
    nec_ibm = [vendor_row(0xED40, 0xEDFC), vendor_row(0xEE40, 0xEEFC)]
    ibm = [vendor_row(0xFA40, 0xFAFC), vendor_row(0xFB40, 0xFBFC), vendor_row(0xFC40, 0xFC4B)]

    # Unicode to Shift_JIS in the converters' search order.
    reverse = {}
    for jis in jis0208_rows():
        ucs = jis0208[((jis >> 8) - 0x21) * 94 + (jis & 0xFF) - 0x21]
        if ucs:
            assert ucs >> 8 in JIS0208_BLOCKS, "U+%04X outside the JIS blocks" % ucs
            assert ucs not in reverse, "U+%04X twice in JIS X 0208" % ucs
            reverse[ucs] = jis_to_sjis(jis)
    for ucs, jis in ALTERNATES:
        reverse.setdefault(ucs, jis_to_sjis(jis))
    groups = [(0x8740, nec)] + [(0xED40, nec_ibm[0]), (0xEE40, nec_ibm[1])] + [
        (0xFA40, ibm[0]), (0xFB40, ibm[1]), (0xFC40, ibm[2])]
    for first, table in groups:
        for i, ucs in enumerate(table):
            if ucs:
                reverse.setdefault(ucs, first + i)

    iso8859 = [[0] * 96 for _ in range(16)]
    for part in list(range(2, 11)) + [13, 14, 15]:
        iso8859[part] = charmap_upper_half(part)
    iso8859[1] = list(range(0xA0, 0x100))

    vendor2 = {}
    for first, last, ucs in VENDOR2_RANGES:
        for i in range(last - first + 1):
            vendor2[first + i] = ucs + i
    for code in VENDOR2_NO_EQUIVALENT:
        vendor2[code] = 0
    return jis0208, jis0212, nec, nec_ibm, ibm, reverse, iso8859, vendor2


def rows_of(values, per_line=12):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("    " + ", ".join("0x%04X" % v for v in values[i:i + per_line]) + ",")
    return "\n".join(lines)


def check(jis0208, jis0212, reverse):
    # Spot checks of the converters' own examples, so that a codec that
    # changed under us is noticed here rather than in the tests.
    at = lambda t, jis: t[((jis >> 8) - 0x21) * 94 + (jis & 0xFF) - 0x21]
    for jis, ucs in [(0x2121, 0x3000), (0x213D, 0x2015), (0x2140, 0xFF3C), (0x2141, 0xFF5E),
                     (0x2142, 0x2225), (0x215D, 0xFF0D), (0x2171, 0xFFE0), (0x2172, 0xFFE1),
                     (0x224C, 0xFFE2), (0x2422, 0x3042), (0x3021, 0x4E9C)]:
        assert at(jis0208, jis) == ucs, hex(jis)
    for jis, ucs in [(0x2237, 0xFF5E), (0x2243, 0xFFE4)]:
        assert at(jis0212, jis) == ucs, hex(jis)
    for ucs, sjis in [(0x2170, 0xEEEF), (0xFF5E, 0x8160), (0x2015, 0x815C), (0x2014, 0x815C),
                      (0x2252, 0x81E0), (0xFFE2, 0x81CA), (0x2460, 0x8740)]:
        assert reverse[ucs] == sjis, hex(ucs)


def main():
    jis0208, jis0212, nec, nec_ibm, ibm, reverse, iso8859, vendor2 = build()
    check(jis0208, jis0212, reverse)

    pages = sorted({ucs >> 8 for ucs in reverse if ucs < 0x10000})
    page_index = [-1] * 256
    for i, page in enumerate(pages):
        page_index[page] = i

    out = []
    out.append("// Generated by scripts/gen_kcv_tables.py from Python's cp932 codec, glibc's")
    out.append("// EUC-JP-MS and /usr/share/i18n/charmaps. Do not edit; run the script.")
    out.append('#include "UmqKcvTable.h"')
    out.append("")
    out.append("namespace umq_table {")
    out.append("")
    out.append("const uint16_t kJIS0208ToUCS[94 * 94] = {")
    out.append(rows_of(jis0208))
    out.append("};")
    out.append("")
    out.append("const uint16_t kJIS0212ToUCS[94 * 94] = {")
    out.append(rows_of(jis0212))
    out.append("};")
    out.append("")
    out.append("const uint16_t kNECSpecial[93] = {")
    out.append(rows_of(nec))
    out.append("};")
    out.append("")
    out.append("const uint16_t kNECSelectedIBM[2][189] = {")
    for table in nec_ibm:
        out.append("  {")
        out.append(rows_of(table))
        out.append("  },")
    out.append("};")
    out.append("")
    out.append("const uint16_t kIBMExtension[3][189] = {")
    for table in ibm:
        out.append("  {")
        out.append(rows_of(table))
        out.append("  },")
    out.append("};")
    out.append("")
    out.append("const int16_t kUCSToSJISPage[256] = {")
    out.append("    " + ", ".join(str(v) for v in page_index[:128]) + ",")
    out.append("    " + ", ".join(str(v) for v in page_index[128:]) + ",")
    out.append("};")
    out.append("")
    out.append("const uint16_t kUCSToSJIS[%d][256] = {" % len(pages))
    for page in pages:
        out.append("  {  // U+%02X00" % page)
        out.append(rows_of([reverse.get(page << 8 | low, 0) for low in range(256)]))
        out.append("  },")
    out.append("};")
    out.append("")
    out.append("const uint16_t kISO8859[16][96] = {")
    for table in iso8859:
        out.append("  {")
        out.append(rows_of(table))
        out.append("  },")
    out.append("};")
    out.append("")
    codes = sorted(vendor2)
    out.append("const int kVendor2Count = %d;" % len(codes))
    out.append("const uint16_t kVendor2SJIS[%d] = {" % len(codes))
    out.append(rows_of(codes))
    out.append("};")
    out.append("const uint16_t kVendor2UCS[%d] = {" % len(codes))
    out.append(rows_of([vendor2[c] for c in codes]))
    out.append("};")
    out.append("")
    out.append("}  // namespace umq_table")
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")
    print("wrote %s (%d JIS X 0208, %d JIS X 0212, %d reverse entries)" % (
        OUT, sum(1 for v in jis0208 if v), sum(1 for v in jis0212 if v), len(reverse)))


if __name__ == "__main__":
    main()
