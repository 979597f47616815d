#pragma once
// The About box (TVarn_CZL_FRM_CopyRight): the program's title, the maker's details and links
// that hand their addresses to the desktop's default program.

#include <QUrl>
#include <QWidget>
#include <functional>

class QPushButton;

namespace ormolan {

class ClickLabel;

// The maker's texts and addresses. An empty address is shown as nothing and opens nothing.
struct MakerInfo {
    QString series;          // product-series line
    QString rights;          // rights line with its years
    QString designer;        // designer's name
    QString qualification1;  // two lines beside the name
    QString qualification2;
    QString organisation;     // in full-width parentheses
    QString organisationUrl;  // opened by the organisation line
    QString webUrl;           // the maker's web address
    QString email;            // the maker's e-mail address
    QString downloadUrl;      // download address of the program's package ("更新")
};
const MakerInfo& OrmolanMaker();

class AboutBox : public QWidget {
    Q_OBJECT
  public:
    using UrlOpener = std::function<void(const QUrl&)>;

    explicit AboutBox(MakerInfo maker = OrmolanMaker(), QWidget* parent = nullptr);
    ~AboutBox() override;

    // How an address is opened; QDesktopServices::openUrl unless replaced.
    void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }

    ClickLabel* organisationLink = nullptr;
    ClickLabel* webLink = nullptr;
    ClickLabel* mailLink = nullptr;
    QPushButton* updateButton = nullptr;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void openAddress(const QString& address);
    void hover(ClickLabel* label, bool on, quint32 leaveColour);

    MakerInfo maker_;
    UrlOpener opener_;
};

}  // namespace ormolan
