#!/usr/bin/env python3
"""gen_settings_seeds.py FOLDER: a few settings files in the engine's own form
(UTF-16 little-endian with FF FE, CR LF, tabs) as seeds of the settings fuzz
target, and one saved by an editor as UTF-8 with its mark."""
import os
import sys

DOCUMENT = (
    "<HKEY_CURRENT_USER>\r\n"
    "\t<Software>\r\n"
    "\t\t<ZORIM>\r\n"
    "\t\t\t<Tavimo>\r\n"
    "\t\t\t\t<#default type=\"str\">value</#default>\r\n"
    "\t\t\t\t<Count type=\"dword\">0000002a</Count>\r\n"
    "\t\t\t\t<Big type=\"qword\">0000000100000000</Big>\r\n"
    "\t\t\t\t<Bytes type=\"binary\">01ab</Bytes>\r\n"
    "\t\t\t\t<name_x0020_with_x003C_blank type=\"str\">&#32;a&lt;b&amp;c&#32;</name_x0020_with_x003C_blank>\r\n"
    "\t\t\t\t<Empty/>\r\n"
    "\t\t\t</Tavimo>\r\n"
    "\t\t</ZORIM>\r\n"
    "\t</Software>\r\n"
    "</HKEY_CURRENT_USER>\r\n"
    "<HKEY_LOCAL_MACHINE>\r\n"
    "\t<Software>\r\n"
    "\t\t<ZORIM>\r\n"
    "\t\t\t<Zentile_x0020_Kit>\r\n"
    "\t\t\t\t<WriteMessageLog type=\"dwordle\">00000001</WriteMessageLog>\r\n"
    "\t\t\t</Zentile_x0020_Kit>\r\n"
    "\t\t</ZORIM>\r\n"
    "\t</Software>\r\n"
    "</HKEY_LOCAL_MACHINE>\r\n"
)


def main(argv):
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    seeds = {
        "engine.xml": b"\xff\xfe" + DOCUMENT.encode("utf-16-le"),
        "comments.xml": b"\xff\xfe" + ("<?xml version='1.0'?><!-- c -->" + DOCUMENT).encode("utf-16-le"),
        "utf8.xml": b"\xef\xbb\xbf" + DOCUMENT.encode("utf-8"),
        "empty.xml": b"\xff\xfe",
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
