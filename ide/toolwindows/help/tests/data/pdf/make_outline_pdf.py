#!/usr/bin/env python3
"""Writes a small three-page PDF with a two-level outline (the help import's fixture).

Usage: make_outline_pdf.py OUTPUT
Outline: "Board Guide" (page 1) with "Setup" (page 2) and "Wiring" (page 3) under it,
then "Appendix" (page 3).
"""
import sys

pages = 3
objects = {}
objects[1] = "<< /Type /Catalog /Pages 2 0 R /Outlines 20 0 R /PageMode /UseOutlines >>"
kids = " ".join(f"{10 + i} 0 R" for i in range(pages))
objects[2] = f"<< /Type /Pages /Kids [{kids}] /Count {pages} >>"
objects[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
for i in range(pages):
    text = f"BT /F1 24 Tf 72 700 Td (Board page {i + 1}) Tj ET".encode()
    objects[10 + i] = (f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                       f"/Resources << /Font << /F1 3 0 R >> >> /Contents {30 + i} 0 R >>")
    objects[30 + i] = (f"<< /Length {len(text)} >>\nstream\n" + text.decode() + "\nendstream")


def dest(page):
    return f"[{10 + page - 1} 0 R /XYZ 0 792 0]"


objects[20] = "<< /Type /Outlines /First 21 0 R /Last 24 0 R /Count 4 >>"
objects[21] = (f"<< /Title (Board Guide) /Parent 20 0 R /Next 24 0 R /First 22 0 R "
               f"/Last 23 0 R /Count 2 /Dest {dest(1)} >>")
objects[22] = f"<< /Title (Setup) /Parent 21 0 R /Next 23 0 R /Dest {dest(2)} >>"
objects[23] = f"<< /Title (Wiring) /Parent 21 0 R /Prev 22 0 R /Dest {dest(3)} >>"
objects[24] = f"<< /Title (Appendix) /Parent 20 0 R /Prev 21 0 R /Dest {dest(3)} >>"

out = bytearray(b"%PDF-1.4\n")
offsets = {}
for number in sorted(objects):
    offsets[number] = len(out)
    out += f"{number} 0 obj\n{objects[number]}\nendobj\n".encode()
size = max(objects) + 1
xref = len(out)
out += f"xref\n0 {size}\n".encode()
out += b"0000000000 65535 f \n"
for number in range(1, size):
    if number in offsets:
        out += f"{offsets[number]:010d} 00000 n \n".encode()
    else:
        out += b"0000000000 65535 f \n"
out += f"trailer\n<< /Size {size} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
with open(sys.argv[1], "wb") as f:
    f.write(out)
