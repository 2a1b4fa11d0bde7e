/*
 * Turns cloud printer operations into back-end requests and checks the replies before they become
 * domain objects. A call builds a query or a JSON body, waits for the shared client and reads the
 * data it returns. devices, bind and save pass that data through readPrinter, which holds a
 * printer against the store that was asked for. The class has no state beyond the client pointer,
 * but save needs a printer read earlier, because it sends that record's id and version back.
 */
#include "data/repositories/tarnel_cloud_printer_repository.h"

#include "core/foundation/app_failure.h"
#include "data/dto/contract_json.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"
#include "data/repositories/tarnel_online_order_repository.h"

#include <utility>

namespace {

QString path(const char* backendPath) {
    return QString::fromLatin1(backendPath);
}

const QString kStoreId = QStringLiteral("storeId");

// A switch of the printer record: a JSON boolean and nothing else.
bool boolValue(const Json& object, std::string_view key) {
    const Json& value = fieldOf(object, key);
    // There is no default: an absent key, null, 0 or a quoted "true" throws, so a switch missing
    // from the reply is not taken for off.
    if (!value.is_boolean()) {
        throw AppFailure(CloudPrinterText::kSettingsIncomplete);
    }
    return value.get<bool>();
}

// A template id: none when absent or null, else a business id.
std::optional<QString> templateId(const Json& object, std::string_view key) {
    const Json& value = fieldOf(object, key);
    return value.is_null() ? std::nullopt : std::optional<QString>(idValue(value));
}

// One printer of the store `storeId`; the checks run in this order and the first that fails
// decides the text.
CloudPrinter readPrinter(const Json& value, const QString& storeId) {
    const Json& object = objectValue(value);
    const Json& providerCode = fieldOf(object, "provider");
    // The type test comes before get_ref, which would throw the JSON library's own exception on a
    // non-string. A non-string and an unknown code both end as none and share the text thrown
    // below.
    const std::optional<CloudPrinterProvider> provider =
        providerCode.is_string()
            ? cloudPrinterProviderFromCode(fromUtf8(providerCode.get_ref<const std::string&>()))
            : std::nullopt;
    if (!provider) {
        throw AppFailure(CloudPrinterText::kProviderOrStoreMismatch);
    }
    // A printer of another store stops here, before its remaining fields are read.
    if (idValue(object, "storeId") != storeId) {
        throw AppFailure(CloudPrinterText::kProviderOrStoreMismatch);
    }
    const qint64 paperWidth = intValue(object, "paperWidth");
    const qint64 copies = intValue(object, "copies");
    // Both ends of the copies range are allowed: width 80 with 10 copies passes, 80 with 11 or 76
    // with 1 throws. The test runs on the 64-bit values, so the casts to int below lose nothing.
    if ((paperWidth != 58 && paperWidth != 80) || copies < 1 || copies > 10) {
        throw AppFailure(CloudPrinterText::kWidthOrCopiesInvalid);
    }
    CloudPrinter printer;
    printer.storeId = storeId;
    printer.provider = *provider;
    printer.paperWidth = int(paperWidth);
    printer.copies = int(copies);
    printer.id = idValue(object, "id");
    printer.sn = textValue(object, "sn");
    printer.name = textValue(object, "name");
    printer.status = textValue(object, "status");
    printer.enabled = boolValue(object, "enabled");
    printer.version = intValue(object, "version");
    printer.autoNew = boolValue(object, "autoNew");
    printer.autoCashier = boolValue(object, "autoCashier");
    printer.cashierTemplateId = templateId(object, "cashierTemplateId");
    printer.autoCancel = boolValue(object, "autoCancel");
    printer.allowBasicLayout = boolValue(object, "allowBasicLayout");
    printer.newTemplateId = templateId(object, "newTemplateId");
    printer.cancelTemplateId = templateId(object, "cancelTemplateId");
    return printer;
}

// Keeps the key in the body with an explicit null when there is no template; templateId reads such
// a null back as none.
Json idOrNull(const std::optional<QString>& id) {
    return id ? Json(utf8(*id)) : Json(nullptr);
}

} // namespace

TarnelCloudPrinterRepository::TarnelCloudPrinterRepository(std::shared_ptr<TarnelClient> client)
    : client_(std::move(client)) {}

QCoro::Task<QList<CloudPrinter>> TarnelCloudPrinterRepository::devices(QString storeId) {
    // Held in the coroutine frame, so the repository and client_ outlive the suspension even if
    // the caller lets go. shared_from_this throws std::bad_weak_ptr when no shared_ptr owns the
    // object.
    auto self = shared_from_this();
    RequestOptions options = RequestOptions::read(QueryItems{{kStoreId, storeId}});
    const QString where = path(BackendPath::kOnlineDevices);
    const Json data = co_await client_->request(where, std::move(options));
    const Json& list = listValue(data);
    QList<CloudPrinter> result;
    result.reserve(qsizetype(list.size()));
    for (const Json& element : list) {
        result.append(readPrinter(element, storeId));
    }
    co_return result;
}

QCoro::Task<QList<OnlinePrintTemplate>> TarnelCloudPrinterRepository::templates(QString storeId) {
    // The same call and reading as the print requests use.
    auto self = shared_from_this();
    // This short-lived repository shares client_ and so its tokens; the local pointer holds it
    // until its own coroutine has finished.
    auto orders = TarnelOnlineOrderRepository::create(client_);
    co_return co_await orders->templates(std::move(storeId));
}

QCoro::Task<QString> TarnelCloudPrinterRepository::status(QString storeId, QString id) {
    auto self = shared_from_this();
    RequestOptions options =
        RequestOptions::read(QueryItems{{kStoreId, storeId}, {QStringLiteral("id"), id}});
    const QString where = path(BackendPath::kOnlineDeviceStatus);
    const Json data = co_await client_->request(where, std::move(options));
    // The data is the status text itself, not an object around it.
    co_return textValue(data);
}

QCoro::Task<CloudPrinter> TarnelCloudPrinterRepository::bind(QString storeId, QString key, QString name,
                                                             CloudPrinterProvider provider, QString sn) {
    auto self = shared_from_this();
    Json body = Json::object();
    body["storeId"] = utf8(storeId);
    body["provider"] = utf8(code(provider));
    body["sn"] = utf8(sn);
    body["name"] = utf8(name);
    // For a provider that needs no key the body has no "key" entry, and the argument is ignored.
    if (needsKey(provider)) {
        body["key"] = utf8(key);
    }
    RequestOptions options = RequestOptions::write(std::move(body));
    const QString where = path(BackendPath::kOnlineDeviceBind);
    const Json data = co_await client_->request(where, std::move(options));
    // The client has already accepted the reply as a success, so an exception from this reading
    // does not mean that the printer was not bound.
    co_return readPrinter(data, storeId);
}

QCoro::Task<CloudPrinter> TarnelCloudPrinterRepository::save(QString storeId, CloudPrinterSettings settings) {
    auto self = shared_from_this();
    Json body = Json::object();
    body["storeId"] = utf8(storeId);
    // The id and version come from the printer record inside the settings, the values after them
    // from the settings themselves.
    body["id"] = utf8(settings.printer.id);
    body["version"] = settings.printer.version;
    body["enabled"] = settings.enabled;
    body["copies"] = settings.copies;
    body["paperWidth"] = settings.paperWidth;
    body["autoNew"] = settings.autoNew;
    body["autoCashier"] = settings.autoCashier;
    body["cashierTemplateId"] = idOrNull(settings.cashierTemplateId);
    body["autoCancel"] = settings.autoCancel;
    body["newTemplateId"] = idOrNull(settings.newTemplateId);
    body["cancelTemplateId"] = idOrNull(settings.cancelTemplateId);
    body["allowBasicLayout"] = settings.allowBasicLayout;
    RequestOptions options = RequestOptions::write(std::move(body));
    const QString where = path(BackendPath::kOnlineDeviceSettings);
    const Json data = co_await client_->request(where, std::move(options));
    co_return readPrinter(data, storeId);
}
