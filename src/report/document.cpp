/*
 * Turns marked-up formula text into styled runs and back to plain text, and lets a document held
 * whole be read through the section-by-section interface. FlowStarts works on such a source and
 * asks only its continuesPrevious, so finding the flows makes no section.
 */
#include "document.h"

namespace ormolan::report {

// Plain text collects until a marker ends it: "N_{k,max} ≤ R_a" gives "N", lowered "k,max", " ≤
// R", lowered "a". Only the unmarked text takes the base style.
Runs Script(QStringView text, RunStyle base) {
    Runs runs;
    QString plain;
    const auto flush = [&] {
        if (!plain.isEmpty()) runs.push_back({plain, base});
        plain.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A marker that is the last character has nothing to lower or raise and is kept as plain
        // text.
        if ((c == u'_' || c == u'^') && i + 1 < text.size()) {
            flush();
            const RunStyle style = c == u'_' ? RunStyle::Subscript : RunStyle::Superscript;
            QString script;
            if (text.at(i + 1) == u'{') {
                qsizetype end = text.indexOf(u'}', i + 2);
                // Without a closing brace, the rest of the text becomes the script.
                if (end < 0) end = text.size();
                script = text.mid(i + 2, end - i - 2).toString();
                // Stops on the brace itself; the loop's own step then passes it.
                i = end;
            } else {
                script = text.at(i + 1);
                ++i;
            }
            if (!script.isEmpty()) runs.push_back({script, style});
            continue;
        }
        plain += c;
    }
    flush();
    return runs;
}

QString PlainText(const Runs& runs) {
    QString out;
    for (const Run& run : runs) out += run.text;
    return out;
}

DocumentSource SourceOf(const Document& document) {
    DocumentSource source;
    source.title = document.title;
    source.footerProgram = document.footerProgram;
    source.headerLeft = document.headerLeft;
    source.headerRight = document.headerRight;
    source.sectionCount = qsizetype(document.sections.size());
    const std::vector<Section>* sections = &document.sections;
    source.section = [sections](qsizetype i) {
        // Shares no ownership: the document outlives its source.
        return std::shared_ptr<const Section>(std::shared_ptr<const Section>(), &(*sections)[size_t(i)]);
    };
    source.continuesPrevious = [sections](qsizetype i) { return (*sections)[size_t(i)].continuesPrevious; };
    return source;
}

std::vector<qsizetype> FlowStarts(const DocumentSource& source) {
    std::vector<qsizetype> starts;
    // Section 0 starts a flow even if it is marked as continuing. Marks of false, true, false give
    // {0, 2}.
    for (qsizetype i = 0; i < source.sectionCount; ++i)
        if (i == 0 || !source.continuesPrevious || !source.continuesPrevious(i)) starts.push_back(i);
    return starts;
}

QString PageNumberText(int page, int pages) {
    return QStringLiteral("第 %1 页 共 %2 页").arg(page).arg(pages);
}

}  // namespace ormolan::report
