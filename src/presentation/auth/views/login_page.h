#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class ActionButton;
class AuthViewModel;
class LoginCard;
class LoginModeTab;
class Note;
class QAction;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QrCodeView;
class WelcomePane;

// The texts and the widget names of the login page.
namespace LoginPageText {
inline const QString kBrandName = QStringLiteral("棠栖");
inline const QString kBrandLine = QStringLiteral("宠物门店 · 前台工作台");
inline const QString kHeadline = QStringLiteral("每一天，都有\n好搭档。");
inline const QString kTagline = QStringLiteral("用心照顾小可爱，\n让门店的忙碌更从容。");
inline const QString kFeatureRetail = QStringLiteral("零售收银");
inline const QString kFeatureReception = QStringLiteral("前台接待");
inline const QString kFeaturePharmacy = QStringLiteral("药房协同");
inline const QString kTitle = QStringLiteral("欢迎回到棠栖");
inline const QString kSubtitle = QStringLiteral("登录你的组织，开始今天的工作");
inline const QString kOrganizationLabel = QStringLiteral("组织账号");
inline const QString kOrganizationHint = QStringLiteral("输入后台配置的组织名称");
inline const QString kReadingRemembered = QStringLiteral("正在读取上次登录的组织…");
inline const QString kRememberHint = QStringLiteral("登录成功后记住组织，下次自动填入");
inline const QString kPasswordTab = QStringLiteral("工号登录");
inline const QString kQrTab = QStringLiteral("主站扫码");
inline const QString kUsernameLabel = QStringLiteral("员工工号");
inline const QString kUsernameHint = QStringLiteral("输入员工登录账号");
inline const QString kPasswordLabel = QStringLiteral("工号密码");
inline const QString kPasswordHint = QStringLiteral("输入工号密码");
inline const QString kShowPassword = QStringLiteral("显示密码");
inline const QString kHidePassword = QStringLiteral("隐藏密码");
inline const QString kStaffNumberHint = QStringLiteral("工号使用后台为本组织分配的员工登录账号");
inline const QString kSignIn = QStringLiteral("登录工作台");
inline const QString kQrCaption = QStringLiteral("使用主站扫码确认，登录当前组织");
inline const QString kRefreshQr = QStringLiteral("刷新二维码");
inline const QString kExperienceDivider = QStringLiteral("先了解一下");
inline const QString kEnterExperience = QStringLiteral("进入体验门店");
inline const QString kExperienceFootnote = QStringLiteral("独立体验空间 · 不发生真实交易");

inline const QString kOrganizationName = QStringLiteral("login-organization");
inline const QString kUsernameName = QStringLiteral("login-username");
inline const QString kPasswordName = QStringLiteral("login-password");
inline const QString kVisibilityName = QStringLiteral("login-password-visibility");
} // namespace LoginPageText

// The home screen while nobody is signed in: the organisation account, sign-in by staff number
// and password or by a login QR code that the back end's own app confirms, and the way into the
// experience store. It shows the authentication view model and updates its widgets in place on
// every change of it; it never keeps sign-in state of its own beyond the three fields and
// whether the password is shown.
//
// Wide layout (at least 900 wide inside the margin, unless the application's compact rule calls
// for the compact layout): the welcome pane beside the form. Otherwise the form alone, with the
// brand row above it.
class LoginPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWideFrom = 900;
    static constexpr int kCardMaxWidth = 1120;
    static constexpr int kCardMaxHeight = 780;
    static constexpr int kFormMaxWidth = 360;

    explicit LoginPage(AuthViewModel* viewModel, QWidget* parent = nullptr);
    ~LoginPage() override;

    bool isWide() const noexcept { return wide_; }
    bool obscuresPassword() const noexcept { return obscurePassword_; }

    // Parts the tests press and read. The QR panel and its parts exist once the page has shown
    // the QR mode, the two notes once it has shown a message (null before).
    QLineEdit* organizationField() const { return organization_; }
    QLineEdit* usernameField() const { return username_; }
    QLineEdit* passwordField() const { return password_; }
    QAction* visibilityToggle() const { return visibility_; }
    LoginModeTab* passwordTab() const { return passwordTab_; }
    LoginModeTab* qrTab() const { return qrTab_; }
    ActionButton* signInButton() const { return signIn_; }
    ActionButton* refreshQrButton() const { return refreshQr_; }
    ActionButton* experienceButton() const { return experience_; }
    QrCodeView* qrView() const { return qrView_; }
    QWidget* qrPlaceholder() const { return qrPlaceholder_; }
    QWidget* passwordForm() const { return passwordForm_; }
    QWidget* qrPanel() const { return qrPanel_; }
    WelcomePane* welcomePane() const { return welcome_; }
    QWidget* compactBrandRow() const { return compactBrand_; }
    Note* errorNote() const { return error_; }
    Note* noticeNote() const { return notice_; }
    QLabel* rememberHint() const { return rememberHint_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The first time the page shows, typing goes into its first empty field.
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildFormPane(QWidget* parent);
    QWidget* buildPasswordForm(QWidget* parent);
    QWidget* buildQrPanel(QWidget* parent);
    void ensureQrPanel();
    void ensureNotes();
    void ensureCompactBrand();
    QLabel* fieldLabel(const QString& text, QWidget* parent);

    void sync();
    void arrange();
    void signIn();
    void requestQr();
    void setObscurePassword(bool obscure);
    void keepFocusWhileBusy(bool busy);
    QLineEdit* firstEmptyField() const;

    QPointer<AuthViewModel> viewModel_;
    bool obscurePassword_ = true;
    bool wide_ = true;
    QString shownError_;
    bool wasBusy_ = false;
    bool focusPlaced_ = false;
    QPointer<QWidget> focusBeforeBusy_;

    LoginCard* card_ = nullptr;
    WelcomePane* welcome_ = nullptr;
    QScrollArea* formScroll_ = nullptr;
    QWidget* formContent_ = nullptr;
    QBoxLayout* formMargins_ = nullptr;
    QWidget* compactBrand_ = nullptr;
    QLineEdit* organization_ = nullptr;
    QLabel* rememberHint_ = nullptr;
    LoginModeTab* passwordTab_ = nullptr;
    LoginModeTab* qrTab_ = nullptr;
    QWidget* passwordForm_ = nullptr;
    QLineEdit* username_ = nullptr;
    QLineEdit* password_ = nullptr;
    QAction* visibility_ = nullptr;
    ActionButton* signIn_ = nullptr;
    QWidget* qrPanel_ = nullptr;
    QWidget* qrFrame_ = nullptr;
    QrCodeView* qrView_ = nullptr;
    QWidget* qrPlaceholder_ = nullptr;
    ActionButton* refreshQr_ = nullptr;
    QWidget* messages_ = nullptr;
    Note* error_ = nullptr;
    Note* notice_ = nullptr;
    ActionButton* experience_ = nullptr;
};
