#!/usr/bin/env python3
"""Reads a .docx back with python-docx and prints what a reader finds in it as JSON:
the paragraphs with their style names (and the pictures they hold), the tables as rows of cell
texts (a table that only lays out other tables and pictures side by side gives its contents,
in order, as the body's own), the sections with their page size, orientation and the header
and footer parts they use with the text and field instructions of those, the field
instructions of the body, the settings that ask for the fields to be updated, and the parts of
the package.

With --xpath PART PATH...: the nodes of one part of the package (word/document.xml, ...) that
each path (ElementTree's XPath, prefixes w, r, wp, a, rel) finds, a JSON list per path: a path
ending in /@prefix:name gives those attributes' values, one ending in /text() the elements'
texts exactly as stored (blanks kept), any other the elements' prefixed names."""
import json
import sys
import xml.etree.ElementTree as ET
import zipfile

import docx
import docx.enum.section
import docx.table
import docx.text.paragraph
from docx.oxml.ns import qn


def fields(part_element):
    out = [f.get(qn("w:instr")).strip() for f in part_element.iter(qn("w:fldSimple"))]
    out += [t.text.strip() for t in part_element.iter(qn("w:instrText"))]
    return out


def pictures(element):
    out = []
    for inline in element.iter(qn("wp:inline")):
        extent = inline.find(qn("wp:extent"))
        doc_pr = inline.find(qn("wp:docPr"))
        blip = next(inline.iter(qn("a:blip")))
        out.append({"cx": int(extent.get("cx")), "cy": int(extent.get("cy")),
                    "descr": doc_pr.get("descr"), "embed": blip.get(qn("r:embed"))})
    return out


def paragraph(block, d):
    p = docx.text.paragraph.Paragraph(block, d)
    text = p.text
    if block.find(qn("w:hyperlink")) is not None:  # python-docx reads the runs outside links only
        text = "".join(t.text or "" for t in block.iter(qn("w:t")))
    return {"kind": "p", "style": p.style.name, "text": text,
            "keepNext": bool(p.paragraph_format.keep_with_next),
            "subscripts": [r.text for r in p.runs if r.font.subscript],
            "superscripts": [r.text for r in p.runs if r.font.superscript],
            "pictures": pictures(block)}


def is_layout(tbl):
    return any(tc.find(qn("w:tbl")) is not None for tc in tbl.iter(qn("w:tc")))


def blocks(container, d, out):
    for block in container.iterchildren():
        if block.tag == qn("w:p"):
            out.append(paragraph(block, d))
        elif block.tag == qn("w:sdt"):
            blocks(block.find(qn("w:sdtContent")), d, out)
        elif block.tag == qn("w:tbl") and is_layout(block):
            for tc in block.iter(qn("w:tc")):
                if tc.getparent().getparent() is block:
                    blocks(tc, d, out)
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
            out.append({"kind": "table", "rows": rows, "headerRows": headers, "borders": kinds})


def margin_text(part):
    """The text of a header or footer: its paragraphs, the cells of its tables joined by tabs."""
    lines = []
    for block in part._element.iterchildren():
        if block.tag == qn("w:p"):
            text = docx.text.paragraph.Paragraph(block, part).text
            if text:
                lines.append(text)
        elif block.tag == qn("w:tbl"):
            for r in docx.table.Table(block, part).rows:
                lines.append("\t".join(c.text for c in r.cells))
    return "\n".join(lines)


def main(path):
    d = docx.Document(path)
    body = []
    blocks(d.element.body, d, body)
    sections = []
    for s in d.sections:
        sections.append({
            "orientation": "landscape" if s.orientation == docx.enum.section.WD_ORIENT.LANDSCAPE else "portrait",
            "width_mm": round(s.page_width.mm, 1), "height_mm": round(s.page_height.mm, 1),
            "left_mm": round(s.left_margin.mm, 1), "top_mm": round(s.top_margin.mm, 1),
            "header": margin_text(s.header),
            "footer": margin_text(s.footer),
            "headerPart": str(s.header.part.partname),
            "footerPart": str(s.footer.part.partname),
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
    update = d.settings.element.find(qn("w:updateFields"))
    with zipfile.ZipFile(path) as z:
        parts = sorted(z.namelist())
    images = {}
    for rel in d.part.rels.values():
        if rel.reltype.endswith("/image"):
            blob = rel.target_part.blob
            # A PNG's size in pixels, from its IHDR chunk.
            images[rel.rId] = {"part": str(rel.target_part.partname), "bytes": len(blob),
                               "width": int.from_bytes(blob[16:20], "big"),
                               "height": int.from_bytes(blob[20:24], "big")}
    json.dump({"body": body, "sections": sections, "eastAsiaDefault": east, "eastAsiaStyles": styles,
               "bodyFields": fields(d.element.body),
               "updateFields": update is not None and update.get(qn("w:val")) in ("true", "1"),
               "parts": parts, "images": images},
              sys.stdout, ensure_ascii=False)


NAMESPACES = {
    "w": "http://schemas.openxmlformats.org/wordprocessingml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "wp": "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
    "rel": "http://schemas.openxmlformats.org/package/2006/relationships",
    "xml": "http://www.w3.org/XML/1998/namespace",
}


def prefixed(name):
    """{uri}local as prefix:local."""
    if name.startswith("{"):
        uri, local = name[1:].split("}")
        for prefix, known in NAMESPACES.items():
            if known == uri:
                return prefix + ":" + local
    return name


def qualified(name):
    """prefix:local as {uri}local."""
    prefix, _, local = name.partition(":")
    return "{" + NAMESPACES[prefix] + "}" + local if local else name


def at_paths(path, part, paths):
    with zipfile.ZipFile(path) as z:
        root = ET.fromstring(z.read(part))
    out = []
    for p in paths:
        elements, _, last = p.rpartition("/")
        if last.startswith("@"):
            key = qualified(last[1:])
            out.append([e.get(key) for e in root.findall(elements, NAMESPACES) if e.get(key) is not None])
        elif last == "text()":
            out.append([e.text or "" for e in root.findall(elements, NAMESPACES)])
        else:
            out.append([prefixed(e.tag) for e in root.findall(p, NAMESPACES)])
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    if len(sys.argv) > 3 and sys.argv[2] == "--xpath":
        at_paths(sys.argv[1], sys.argv[3], sys.argv[4:])
    else:
        main(sys.argv[1])
