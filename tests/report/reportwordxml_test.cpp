// The Word file's XML read by path: the marks that python-docx's reading does not show
// exactly (a heading row repeated on each page, the one header part named by every section,
// the contents field's instruction with its blanks).

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "report/document.h"
#include "report/docxwriter.h"
#include "report_tools.h"

using namespace ormolan;
using namespace ormolan::report;
using namespace report_tools;
using namespace Qt::Literals::StringLiterals;

namespace {

Table Rows(int headerRows, int rows) {
    Table table;
    table.widths = {0.5, 0.5};
    table.headerRows = headerRows;
    for (int r = 1; r <= rows; ++r)
        table.rows.push_back({{{{u"行"_s + QString::number(r)}}}, {{{QString::number(r * 10)}}}});
    return table;
}

// Three sections: the contents, a portrait one with a table of two heading rows, a landscape
// one with a table of one.
Document Sample() {
    Document document;
    document.title = u"嵌岩桩计算书"_s;
    document.footerProgram = u"Ormolan 9.8.7"_s;
    document.headerLeft = u"项目名称：滨江花园"_s;
    document.headerRight = u"嵌岩桩计算书"_s;
    Section contents;
    contents.blocks = {Heading{1, u"目录"_s, false}, Contents{}};
    Section pile;
    pile.blocks = {Heading{1, u"基桩 ZH1"_s}, Rows(2, 4)};
    Section wide;
    wide.orientation = Orientation::Landscape;
    wide.blocks = {Heading{1, u"汇总"_s}, Rows(1, 2)};
    document.sections = {contents, pile, wide};
    return document;
}

struct At {
    const char* path;
    QStringList found;
};

}  // namespace

TEST(ReportWordXml, HeadingRowsHeaderReferencesAndTheContentsField) {
    const DocxResult docx = RenderDocx(Sample());
    ASSERT_TRUE(docx.ok()) << qPrintable(docx.error);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"xml.docx"_s);
    ASSERT_TRUE(WriteBytes(path, docx.bytes));

    const At document[] = {
        // The heading rows, and only they, repeat at the top of each page.
        {"w:body/w:tbl[1]/w:tr[1]/w:trPr/*", {u"w:cantSplit"_s, u"w:tblHeader"_s}},
        {"w:body/w:tbl[1]/w:tr[2]/w:trPr/*", {u"w:cantSplit"_s, u"w:tblHeader"_s}},
        {"w:body/w:tbl[1]/w:tr[3]/w:trPr/*", {u"w:cantSplit"_s}},
        {"w:body/w:tbl[1]/w:tr[4]/w:trPr/*", {u"w:cantSplit"_s}},
        {"w:body/w:tbl[2]/w:tr[1]/w:trPr/*", {u"w:cantSplit"_s, u"w:tblHeader"_s}},
        {"w:body/w:tbl[2]/w:tr[2]/w:trPr/*", {u"w:cantSplit"_s}},
        {".//w:tblHeader/@w:val", {}},  // on, as Word reads a mark without a value
        // Each section, the two inside paragraphs and the body's last, names the one header.
        {"w:body/w:p/w:pPr/w:sectPr/w:headerReference/@r:id", {u"rIdHeader"_s, u"rIdHeader"_s}},
        {"w:body/w:sectPr/w:headerReference/@r:id", {u"rIdHeader"_s}},
        {".//w:sectPr/w:headerReference/@w:type", {u"default"_s, u"default"_s, u"default"_s}},
        {".//w:sectPr/w:footerReference/@r:id", {u"rIdFooter"_s, u"rIdFooter"_s, u"rIdFooter"_s}},
        // The contents field: its instruction with its blanks kept, updated when Word opens it.
        {".//w:instrText/text()", {u" TOC \\o \"1-1\" \\h \\z \\u "_s}},
        {".//w:instrText/@xml:space", {u"preserve"_s}},
        {"w:body/w:sdt/w:sdtContent/w:p/w:r/w:fldChar/@w:fldCharType", {u"begin"_s, u"separate"_s, u"end"_s}},
        {"w:body/w:sdt/w:sdtContent/w:p/w:r/w:fldChar/@w:dirty", {u"true"_s}},
    };
    QStringList paths;
    for (const At& at : document) paths << QString::fromLatin1(at.path);
    const std::vector<QStringList> found = DocxAt(path, u"word/document.xml"_s, paths);
    ASSERT_EQ(found.size(), std::size(document));
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_EQ(found[i], document[i].found)
            << document[i].path << ": " << qPrintable(u"["_s + found[i].join(u"] ["_s) + u"]"_s);

    // The one header part the sections name.
    const std::vector<QStringList> rels = DocxAt(
        path, u"word/_rels/document.xml.rels"_s,
        {u"rel:Relationship[@Id='rIdHeader']/@Target"_s, u"rel:Relationship[@Id='rIdHeader']/@Type"_s});
    ASSERT_EQ(rels.size(), 2u);
    EXPECT_EQ(rels[0], QStringList{u"header1.xml"_s}) << qPrintable(rels[0].join(u" "_s));
    EXPECT_EQ(rels[1],
              QStringList{u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header"_s});
}
