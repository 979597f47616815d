#!/usr/bin/env python3
"""Reads a .docx back with python-docx and prints what a reader finds in it as JSON:
the paragraphs with their style names, the tables as rows of cell texts, the sections with
their page size and orientation, and each section's header and footer text with the field
instructions they hold."""
import json
import sys

import docx
import docx.enum.section
import docx.table
import docx.text.paragraph
from docx.oxml.ns import qn


def fields(part_element):
    out = [f.get(qn("w:instr")).strip() for f in part_element.iter(qn("w:fldSimple"))]
    out += [t.text.strip() for t in part_element.iter(qn("w:instrText"))]
    return out


def main(path):
    d = docx.Document(path)
    body = []
    for block in d.element.body.iterchildren():
        if block.tag == qn("w:p"):
            p = docx.text.paragraph.Paragraph(block, d)
            body.append({"kind": "p", "style": p.style.name, "text": p.text,
                         "subscripts": [r.text for r in p.runs if r.font.subscript],
                         "superscripts": [r.text for r in p.runs if r.font.superscript]})
        elif block.tag == qn("w:tbl"):
            t = docx.table.Table(block, d)
            rows = []
            headers = 0
            for r in t.rows:
                rows.append([c.text for c in r.cells])
                trPr = r._tr.trPr
                if trPr is not None and trPr.find(qn("w:tblHeader")) is not None:
                    headers += 1
            borders = block.find(qn("w:tblPr")).find(qn("w:tblBorders"))
            kinds = sorted({b.get(qn("w:val")) for b in borders}) if borders is not None else []
            body.append({"kind": "table", "rows": rows, "headerRows": headers, "borders": kinds})
    sections = []
    for s in d.sections:
        sections.append({
            "orientation": "landscape" if s.orientation == docx.enum.section.WD_ORIENT.LANDSCAPE else "portrait",
            "width_mm": round(s.page_width.mm, 1), "height_mm": round(s.page_height.mm, 1),
            "left_mm": round(s.left_margin.mm, 1), "top_mm": round(s.top_margin.mm, 1),
            "header": "\n".join(p.text for p in s.header.paragraphs),
            "footer": "\n".join(p.text for p in s.footer.paragraphs),
            "headerFields": fields(s.header._element),
            "footerFields": fields(s.footer._element),
        })
    styles = {}
    for st in d.styles:
        try:
            fonts = st.element.rPr.rFonts if st.element.rPr is not None else None
        except AttributeError:
            fonts = None
        if fonts is not None and fonts.get(qn("w:eastAsia")):
            styles[st.name] = fonts.get(qn("w:eastAsia"))
    defaults = d.styles.element.find(qn("w:docDefaults"))
    east = None
    if defaults is not None:
        rf = defaults.find(".//" + qn("w:rFonts"))
        if rf is not None:
            east = rf.get(qn("w:eastAsia"))
    json.dump({"body": body, "sections": sections, "eastAsiaDefault": east, "eastAsiaStyles": styles},
              sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
