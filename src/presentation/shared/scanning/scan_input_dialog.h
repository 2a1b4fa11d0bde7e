#pragma once

// The one dialog through which every page asks for a scanned code. A barcode scanner types into
// the focused field and ends with Enter; the cashier may also type the code by hand. The dialog
// is a sheet over the window: it closes with the accepted code, or with nothing on Esc, its close
// button, a click outside it, or when the page that opened it goes away. Pay codes and printer
// labels (which carry the device key) are masked, and no code outlives the dialog: the field is
// emptied and deleted when it closes.

#include "domain/entities/scan_code.h"

#include <QCoroTask>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ActionButton;
class Note;
class QLabel;

class ScanInputDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 540;
    static const QString kFieldLabel;
    static const QString kCameraLabel;
    static const QString kSubmitLabel;
    static const QString kPlatformNote;
    static const QString kCloseTooltip;

    // `startCamera` is taken for what the caller wished; there is no camera on this platform.
    explicit ScanInputDialog(ScanPurpose purpose, bool startCamera = false, QWidget* parent = nullptr);
    ~ScanInputDialog() override;

    ScanPurpose purpose() const { return purpose_; }
    // The field while the dialog is open; null once it has closed.
    QLineEdit* field() const { return field_; }
    QString errorText() const { return errorText_; }
    bool isCameraOn() const { return cameraOn_; }
    bool wasAccepted() const { return accepted_; }

    // Submits the field's text (Enter in the field, or "确认识别"): accepted, it closes the sheet
    // with the trimmed text; refused, the text stays and the purpose's refusal shows under it.
    // Ignored once a text has been accepted or the dialog has closed.
    void submit();

    // The text shown under the field when a scan is refused for `purpose`.
    static QString refusalText(ScanPurpose purpose);

    // Called by the sheet when it closes, however it closes: empties and deletes the field.
    void release();

private:
    void turnCameraOff() { cameraOn_ = false; }

    ScanPurpose purpose_;
    QPointer<QLineEdit> field_;
    QLabel* error_;
    ActionButton* camera_;
    ActionButton* submit_;
    Note* note_;
    QMetaObject::Connection lifecycle_;
    QString errorText_;
    bool cameraOn_ = false;
    bool accepted_ = false;
    bool released_ = false;
};

// Opens the scan dialog titled `title` over the window of `page` and gives the accepted code
// (trimmed), or nothing when the dialog was closed without one.
QCoro::Task<std::optional<QString>> scanInput(QWidget* page, ScanPurpose purpose, QString title,
                                              bool startCamera = false);
