/*
 * Builds a fixed-size form from an initial placement and turns its fields back into a placement
 * when the user confirms. The two radio buttons choose between two ways of fixing the pile's
 * depth, and showRule keeps only the chosen one's inputs enabled. Confirming reads the fields
 * through placement() and hands the result to the caller's `apply`, whose returned text decides
 * whether the dialog closes. Because it deletes itself on closing, callers must not keep using its
 * pointer afterwards.
 */
#include "placementdialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "objectnames.h"
#include "widgets.h"

namespace ormolan {
using namespace Qt::Literals::StringLiterals;
namespace names = objectnames::placement;

PlacementDialog::PlacementDialog(const GroundTexts& ground, const PilePlacement& initial, int pileCount,
                                 QWidget* parent)
    : QDialog(parent) {
    setObjectName(names::kDialog);
    setWindowTitle(pileCount > 1 ? u"布置 "_s + QString::number(pileCount) + u" 根桩"_s : u"布置桩"_s);
    setFixedSize(340, 300);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);

    Place<QLabel>(this, names::kBoreholesLabel, u"钻孔（多个以 ; 分隔）"_s, 12, 12, 150, 28);
    boreholesEdit =
        Place<QLineEdit>(this, names::kBoreholesEdit, initial.boreholes.join(u';'), 170, 12, 158, 28);
    boreholesEdit->setToolTip(u"桩位于几个钻孔之间时，在每个钻孔处推算，Ra 最小者控制"_s);
    Place<QLabel>(this, names::kTopLabel, u"桩顶标高(m)"_s, 12, 48, 150, 28);
    topEdit = Place<QLineEdit>(this, names::kTopEdit, initial.topLevel, 170, 48, 158, 28);

    bySocket = Place<QRadioButton>(this, names::kBySocket, u"持力层与嵌入深度"_s, 12, 88, 316, 24);
    bearingList = Place<QComboBox>(this, names::kBearingList, 32, 116, 150, 28);
    // The id travels as item data, so lookup and read-back don't depend on the displayed "id name"
    // text.
    for (const StratumTexts& s : ground.strata) bearingList->addItem(s.id + u' ' + s.name, s.id);
    Place<QLabel>(this, names::kSocketLabel, u"嵌入(m)"_s, 190, 116, 60, 28);
    socketEdit = Place<QLineEdit>(this, names::kSocketEdit, initial.socket, 250, 116, 78, 28);
    byTip = Place<QRadioButton>(this, names::kByTip, u"桩端标高(m)"_s, 12, 156, 150, 24);
    tipEdit = Place<QLineEdit>(this, names::kTipEdit, initial.tipLevel, 170, 154, 158, 28);

    statusLine = Place<QLabel>(this, names::kStatusLine, QString(), 12, 192, 316, 52);
    statusLine->setWordWrap(true);
    SetTextColour(statusLine, kRed);

    okButton = Place<QPushButton>(this, names::kOkButton, u"确定"_s, 12, 256, 96, 32);
    removeButton = Place<QPushButton>(this, names::kRemoveButton, u"取消布置"_s, 122, 256, 96, 32);
    removeButton->setToolTip(u"这些桩不再布置在钻孔上，保留最近推算的岩层与土层作为自己的输入"_s);
    cancelButton = Place<QPushButton>(this, names::kCancelButton, u"取消"_s, 232, 256, 96, 32);
    okButton->setDefault(true);

    // The tip rule is chosen only when the bearing is blank and a tip level is given; with both
    // filled or both blank, the socket rule wins.
    const bool tipRule = initial.bearing.trimmed().isEmpty() && !initial.tipLevel.trimmed().isEmpty();
    (tipRule ? byTip : bySocket)->setChecked(true);
    // An id not in the list gives -1 and falls back to the last row, e.g. row 4 of 5; an empty
    // list gives 0 - 1 = -1, no selection.
    const int bearing = bearingList->findData(initial.bearing.trimmed());
    // A new placement bears on the last stratum of the table, the deepest as a survey lists them.
    bearingList->setCurrentIndex(bearing >= 0 ? bearing : bearingList->count() - 1);
    // Called directly because `toggled` is connected only below, after the initial check.
    showRule();

    // One connection is enough: sibling radio buttons are exclusive, so checking byTip also
    // toggles bySocket.
    connect(bySocket, &QRadioButton::toggled, this, &PlacementDialog::showRule);
    connect(okButton, &QPushButton::clicked, this, &PlacementDialog::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(removeButton, &QPushButton::clicked, this, [this] {
        if (remove) remove();
        accept();
    });
    SetReadingTabOrder(this);
}

void PlacementDialog::showRule() {
    const bool socket = bySocket->isChecked();
    bearingList->setEnabled(socket);
    socketEdit->setEnabled(socket);
    tipEdit->setEnabled(!socket);
}

PilePlacement PlacementDialog::placement() const {
    PilePlacement p;
    // Full-width separators count too: "ZK1；ZK2; ;" gives ZK1 and ZK2, the blank part being
    // dropped after trimming.
    for (const QString& name :
         QString(boreholesEdit->text()).replace(u'；', u';').split(u';', Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty()) p.boreholes << name.trimmed();
    p.topLevel = topEdit->text().trimmed();
    // Only the chosen rule's fields are filled, so text left in the disabled inputs never reaches
    // the result.
    if (bySocket->isChecked()) {
        p.bearing = bearingList->currentData().toString();
        p.socket = socketEdit->text().trimmed();
    } else {
        p.tipLevel = tipEdit->text().trimmed();
    }
    return p;
}

void PlacementDialog::okClicked() {
    // With no `apply` set, the placement counts as accepted.
    const QString fault = apply ? apply(placement()) : QString();
    statusLine->setText(fault);
    if (fault.isEmpty()) accept();
}

}  // namespace ormolan
