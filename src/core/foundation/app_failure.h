#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <string>

// The application's one failure type: a Chinese message shown to the user as it stands and an
// optional code (an HTTP status 401/403/404 or the back end's envelope code).
class AppFailure : public std::exception {
public:
    explicit AppFailure(QString message, std::optional<qint64> code = std::nullopt);

    const QString& message() const noexcept { return message_; }
    const std::optional<qint64>& code() const noexcept { return code_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::optional<qint64> code_;
    std::string utf8_;
};

// The fallback text views show for any failure that is not an AppFailure.
inline const QString kGenericFailureText = QStringLiteral("暂时无法完成操作，请稍后重试。");

// The message to show for any exception: an AppFailure's own text, else the given fallback.
QString failureMessage(std::exception_ptr error, const QString& fallback = kGenericFailureText);
