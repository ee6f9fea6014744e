#!/usr/bin/env python3
"""The export files every practice's patient list should give, from
`btrtool dump --hex` of a patient file read on standard input.

patient_list_files.py OUT_FOLDER PRACTICE_COUNT [month-first]

Writes OUT_FOLDER/PATLIST<n>.TXT for n = 1 to PRACTICE_COUNT: one line
"code;practice;name first name;birth date;social security;number;" with
CR LF per patient of practice n, in the order of codes right-aligned in six
characters, Windows-1252, every field trimmed of blanks."""
import re
import struct
import sys


def records(dump):
    found = []
    current = None
    for line in dump.splitlines():
        if line.startswith("record at position"):
            current = bytearray()
            found.append(current)
            continue
        m = re.match(r"^  ([0-9A-F]{4})  ((?:[0-9A-F]{2} ){1,16})", line)
        if m and current is not None:
            current.extend(bytes.fromhex(m.group(2)))
    return [bytes(r) for r in found]


def text(field):
    field = bytes(b if b >= 32 else 32 for b in field)
    return field.strip(b" ")


def line(r, month_first):
    code = text(r[0:6])
    number = struct.unpack_from("<i", r, 6)[0]
    name, first = text(r[13:33]), text(r[33:53])
    practice = struct.unpack_from("<H", r, 53)[0]
    social = text(r[314:334])
    packed = struct.unpack_from("<i", r, 402)[0]
    birth = b""
    if packed:
        year, month, day = 1900 + packed // 10000, packed // 100 % 100, packed % 100
        first_part, second = (month, day) if month_first else (day, month)
        birth = b"%02d/%02d/%04d" % (first_part, second, year)
    fields = [code, bytes([(48 + practice) & 0xFF]).strip(b" \0"), name + b" " + first, birth,
              social, str(number).encode()[:5]]
    return practice, code.rjust(6), b";".join(fields) + b";\r\n"


def main(argv):
    out, count = argv[1], int(argv[2])
    month_first = len(argv) > 3 and argv[3] == "month-first"
    lines = [line(r, month_first) for r in records(sys.stdin.read())]
    for n in range(1, count + 1):
        chosen = sorted((l for l in lines if l[0] == n), key=lambda l: l[1])
        with open(f"{out}/PATLIST{n}.TXT", "wb") as f:
            f.write(b"".join(l[2] for l in chosen))


if __name__ == "__main__":
    main(sys.argv)
