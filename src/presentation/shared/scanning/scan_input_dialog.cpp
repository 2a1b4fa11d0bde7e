/*
 * Builds the content of a sheet that takes one scanned or typed code and hands it back to a
 * waiting coroutine. scanInput() creates the widget, opens it over the page and suspends on the
 * sheet's result. submit() checks the text against the purpose, then either closes the sheet with
 * it or shows a refusal and stays open. The sheet's closed signal and the destructor both lead to
 * release(), and accepted_ and released_ make submit() do nothing from then on.
 */
#include "presentation/shared/scanning/scan_input_dialog.h"

#include "presentation/shared/brand_ui.h"
#include "presentation/shared/kit/action_button.h"
#include "presentation/shared/kit/input_layer.h"
#include "presentation/shared/kit/note.h"
#include "presentation/shared/kit/sheet_dialog.h"
#include "presentation/shared/sheet_host.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

const QString ScanInputDialog::kFieldLabel = QStringLiteral("扫码枪 / 手动输入");
const QString ScanInputDialog::kCameraLabel = QStringLiteral("打开摄像头");
const QString ScanInputDialog::kSubmitLabel = QStringLiteral("确认识别");
const QString ScanInputDialog::kPlatformNote = QStringLiteral("此平台请使用扫码枪或手动输入。");
const QString ScanInputDialog::kCloseTooltip = QStringLiteral("关闭扫描");

namespace {

constexpr char16_t kQrScannerGlyph = 0xF206;
constexpr char16_t kCameraGlyph = 0xE412;

bool isMasked(ScanPurpose purpose) {
    return purpose == ScanPurpose::payment || purpose == ScanPurpose::printerFeie;
}

} // namespace

ScanInputDialog::ScanInputDialog(ScanPurpose purpose, bool startCamera, QWidget* parent)
    : QWidget(parent), purpose_(purpose) {
    Q_UNUSED(startCamera) // no camera here: the dialog always opens with it off
    setObjectName(QStringLiteral("scan-input"));
    turnCameraOff();
    // The handle is kept so that release() can end this before the widget itself is deleted.
    // Merely losing activation to another window is not acted on.
    lifecycle_ = connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) {
            turnCameraOff();
        }
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* caption = Brand::label(kFieldLabel, 13, QFont::Medium, BrandColors::textSecondary(), this);
    column->addWidget(caption);
    column->addSpacing(6);

    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("scan-field"));
    field_->setAccessibleName(kFieldLabel);
    field_->setFont(Brand::font(15));
    field_->setMinimumHeight(48);
    Brand::addLeadingIcon(field_, kQrScannerGlyph);
    // No suggestions, corrections or learning from what is typed here; pay codes and printer
    // labels (with the device key) are masked, which also keeps them off the clipboard.
    Qt::InputMethodHints hints = Qt::ImhNoPredictiveText | Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase;
    if (purpose == ScanPurpose::payment) {
        hints |= Qt::ImhDigitsOnly;
    }
    if (isMasked(purpose)) {
        field_->setEchoMode(QLineEdit::Password);
        // setInputMethodHints() below replaces the whole set, so the hint that goes with password
        // echo has to be in it too.
        hints |= Qt::ImhHiddenText;
    }
    field_->setInputMethodHints(hints);
    // Where a scanner's code goes while the dialog is on top, wherever the focus stands in it.
    markScanField(field_);
    caption->setBuddy(field_);
    column->addWidget(field_);
    // Sheet::initialFocus() picks content that has a focus proxy, so the field has the keyboard as
    // soon as the sheet opens.
    setFocusProxy(field_);

    error_ = Brand::label({}, 13, QFont::Normal, BrandColors::danger(), this);
    error_->setObjectName(QStringLiteral("scan-error"));
    error_->setWordWrap(true);
    error_->setVisible(false);
    column->addSpacing(6);
    column->addWidget(error_);
    // The hidden error label takes no room but both spacers stay: 6 + 12 = 18 px between field and
    // buttons until a refusal shows.
    column->addSpacing(12);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(12);
    camera_ = new ActionButton(ActionButtonSpec{.label = kCameraLabel,
                                                .onPressed = nullptr,
                                                .icon = kCameraGlyph,
                                                .style = ActionStyle::secondary,
                                                .expand = true},
                               this);
    camera_->setObjectName(QStringLiteral("scan-camera"));
    submit_ = new ActionButton(
        ActionButtonSpec{.label = kSubmitLabel, .onPressed = [this] { submit(); }, .style = ActionStyle::primary, .expand = true},
        this);
    submit_->setObjectName(QStringLiteral("scan-submit"));
    // Enter in the field (the scanner's last key, or the cashier's) presses it.
    submit_->setDefault(true);
    buttons->addWidget(camera_, 1);
    buttons->addWidget(submit_, 1);
    column->addLayout(buttons);
    column->addSpacing(14);

    note_ = new Note(kPlatformNote, false, this);
    note_->setObjectName(QStringLiteral("scan-note"));
    column->addWidget(note_);
}

// A sheet destroyed without being closed emits no closed signal, so the clean-up is repeated here.
// The child widgets still exist at this point; ~QWidget deletes them later.
ScanInputDialog::~ScanInputDialog() {
    release();
}

QString ScanInputDialog::refusalText(ScanPurpose purpose) {
    switch (purpose) {
    case ScanPurpose::payment:
        return QStringLiteral("请扫描顾客微信或支付宝付款码");
    case ScanPurpose::printerFeie:
        return QStringLiteral("请扫描飞鹅机身设备码，格式为 SN:Key");
    case ScanPurpose::printerXprinter:
        return QStringLiteral("请扫描芯烨机身 SN 条码或含 SN 的设备码");
    default:
        return QStringLiteral("码类型不匹配，请核对后重新扫描");
    }
}

void ScanInputDialog::submit() {
    if (accepted_ || released_ || !field_) {
        return;
    }
    // A copy, so emptying the field below leaves it intact. The trimmed form is both checked and
    // returned: " SN:Key " is judged and handed over as "SN:Key". Empty text gets no special case
    // and goes to acceptsScan() as well.
    const QString text = field_->text().trimmed();
    bool acceptable = false;
    try {
        acceptable = acceptsScan(purpose_, text);
    } catch (...) {
        // Whatever goes wrong in reading a code, it is not an acceptable one; nothing escapes
        // into the event loop.
        acceptable = false;
    }
    if (!acceptable) {
        errorText_ = refusalText(purpose_);
        error_->setText(errorText_);
        error_->setVisible(true);
        return;
    }
    // Set before closing, so that a second Enter arriving meanwhile returns at the top.
    accepted_ = true;
    errorText_.clear();
    error_->setVisible(false);
    field_->setText(QString()); // also drops the field's undo history
    // Closing emits the signal that scanInput() ties to release(), so field_ may be null once this
    // returns.
    closeSheet(this, text);
}

void ScanInputDialog::release() {
    if (released_) {
        return;
    }
    // The destructor calls again after a normal close; that second call stops at the check above.
    released_ = true;
    disconnect(lifecycle_);
    turnCameraOff();
    if (field_) {
        QLineEdit* field = field_;
        // Cleared at once, so field() gives null even while the widget still awaits its deletion.
        field_ = nullptr;
        field->setText(QString());
        // Later: this may run inside the field's own Enter.
        field->deleteLater();
    }
    submit_->setEnabled(false);
}

QCoro::Task<std::optional<QString>> scanInput(QWidget* page, ScanPurpose purpose, QString title, bool startCamera) {
    // SheetHost::of() asks the page for its window when it finds no host, so it needs a real one.
    if (!page) {
        co_return std::nullopt;
    }
    // Made without a parent: the sheet's layout takes it in, and it is deleted with the sheet.
    auto* dialog = new ScanInputDialog(purpose, startCamera);
    Sheet* sheet = SheetHost::of(page)->open(page, dialog, title);
    // With any other rule the sheet would answer a scan's Enter by moving to the next field
    // instead of pressing the submit button.
    sheet->setScanRule(Sheet::ScanRule::take);
    sheet->setMaxWidth(ScanInputDialog::kMaxWidth);
    sheet->setCloseToolTip(ScanInputDialog::kCloseTooltip);
    // The signal comes before the sheet's deferred deletion, so the code is wiped on closing
    // rather than when the widgets go.
    QObject::connect(sheet, &Sheet::closed, dialog, &ScanInputDialog::release);
    auto waiting = sheet->result();
    // The sheet schedules its own deletion as it closes, so neither sheet nor dialog may be
    // touched after this.
    const std::optional<QVariant> value = co_await waiting;
    if (!value || value->typeId() != QMetaType::QString) {
        co_return std::nullopt;
    }
    co_return value->toString();
}
