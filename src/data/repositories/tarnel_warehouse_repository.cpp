/*
 * Turns warehouse calls into back-end requests and JSON replies into domain values. Each read
 * sends its request, keeps the reply in a local and builds its result from it through
 * readDocument, readLine or a loop of its own. Each write builds a JSON body, with scanJson for
 * the scans, and drops the reply. The calls share no state but the client pointer, so their order
 * does not matter here.
 */
#include "data/repositories/tarnel_warehouse_repository.h"

#include "data/dto/contract_json.h"
#include "data/repositories/backend_paths.h"
#include "data/repositories/tarnel_client.h"

#include <utility>

namespace {

// fromLatin1 turns each byte into one character, so the path constants have to stay within
// Latin-1; UTF-8 text in one would come out garbled.
QString path(const char* backendPath) {
    return QString::fromLatin1(backendPath);
}

// Shared by documents() and detail(), so a document has to carry the same fields in both replies;
// a field added here becomes a demand on both.
WarehouseDocument readDocument(const Json& object) {
    WarehouseDocument document;
    document.id = idValue(object, "id");
    idValue(object, "warehouseId"); // must be there; not kept
    document.type = textValue(object, "type");
    document.state = textValue(object, "state");
    document.version = intValue(object, "version");
    document.reason = textValue(object, "reason");
    return document;
}

// Three fields go through optionalTextValue: targetBinCode, expiryDate and actualQuantity. The
// quantities are read as text, so no number conversion here can round them.
WarehouseLine readLine(const Json& element) {
    const Json& object = objectValue(element);
    WarehouseLine line;
    line.id = idValue(object, "id");
    line.productId = idValue(object, "productId");
    line.productName = textValue(object, "productName");
    line.productBarcode = textValue(object, "productBarcode");
    line.binCode = textValue(object, "binCode");
    line.targetBinCode = optionalTextValue(object, "targetBinCode");
    line.batchNo = textValue(object, "batchNo");
    line.expiryDate = optionalTextValue(object, "expiryDate");
    line.quantity = textValue(object, "quantity");
    line.actualQuantity = optionalTextValue(object, "actualQuantity");
    return line;
}

// The keys are the names the back end receives, so renaming a member of WarehouseScan must not
// change them. The quantity goes out as text, the same form in which readLine takes it.
Json scanJson(const WarehouseScan& scan) {
    Json object = Json::object();
    object["lineId"] = utf8(scan.lineId);
    object["binCode"] = utf8(scan.binCode);
    object["productId"] = utf8(scan.productId);
    object["productBarcode"] = utf8(scan.productBarcode);
    object["batchNo"] = utf8(scan.batchNo);
    object["quantity"] = utf8(scan.quantity);
    return object;
}

} // namespace

// The client must not be null: nothing checks it here, and each call dereferences it.
TarnelWarehouseRepository::TarnelWarehouseRepository(std::shared_ptr<TarnelClient> client)
    : client_(std::move(client)) {}

QCoro::Task<WarehouseCatalog> TarnelWarehouseRepository::catalog() {
    // The coroutine's frame holds this pointer while the request is pending, so the repository and
    // its client_ outlive a caller that lets go of them. shared_from_this() throws
    // std::bad_weak_ptr when no shared_ptr owns the object.
    auto self = shared_from_this();
    // A named local, because the references bound below look into this JSON and must not outlive
    // it.
    const Json data = co_await client_->request(path(BackendPath::kWarehouseCatalog));
    const Json& object = objectValue(data);
    const Json& capabilities = objectValue(object, "capabilities");
    const Json& warehouses = listValue(object, "warehouses");

    WarehouseCatalog result;
    for (const Json& element : warehouses) {
        const Json& warehouse = objectValue(element);
        WarehouseIdentity identity;
        identity.warehouseId = idValue(warehouse, "warehouseId");
        identity.name = textValue(warehouse, "name");
        result.warehouses.append(std::move(identity));
    }
    // Keeps only the names whose value is true: {"a": true, "b": false, "c": 1} gives just "a". A
    // value that is not a boolean is skipped and does not fail the reply; the type test comes
    // first so that get<bool>() runs on booleans alone.
    for (const auto& [name, value] : capabilities.items()) {
        if (value.is_boolean() && value.get<bool>()) {
            result.capabilities.append(QString::fromStdString(name));
        }
    }
    co_return result;
}

QCoro::Task<QList<WarehouseDocument>> TarnelWarehouseRepository::documents(QString warehouseId) {
    auto self = shared_from_this();
    // Made before the await: GCC 12 mishandles a string literal's array inside a co_await expression.
    RequestOptions options = RequestOptions::read(QueryItems{{QStringLiteral("warehouseId"), warehouseId}});
    const Json data = co_await client_->request(path(BackendPath::kWarehouseWorkspace), std::move(options));
    const Json& object = objectValue(data);
    const Json& list = listValue(object, "documents");
    QList<WarehouseDocument> result;
    // The cast is needed because Qt's containers count in a signed type while the JSON list gives
    // an unsigned size.
    result.reserve(qsizetype(list.size()));
    for (const Json& element : list) {
        result.append(readDocument(objectValue(element)));
    }
    co_return result;
}

// Here the reply is the document object itself, with "lines" and "tasks" beside its own fields, so
// readDocument takes the top level. documents() finds its objects one level down, under
// "documents".
QCoro::Task<WarehouseDetail> TarnelWarehouseRepository::detail(QString id) {
    auto self = shared_from_this();
    RequestOptions options = RequestOptions::read(QueryItems{{QStringLiteral("id"), id}});
    const Json data = co_await client_->request(path(BackendPath::kWarehouseDocument), std::move(options));
    const Json& object = objectValue(data);
    WarehouseDetail result;
    result.document = readDocument(object);
    const Json& lines = listValue(object, "lines");
    result.lines.reserve(qsizetype(lines.size()));
    for (const Json& element : lines) {
        result.lines.append(readLine(element));
    }
    for (const Json& element : listValue(object, "tasks")) {
        const Json& task = objectValue(element);
        WarehouseTask made;
        made.id = idValue(task, "id");
        idValue(task, "assigneeId"); // must be there; not kept
        result.tasks.append(std::move(made));
    }
    co_return result;
}

QCoro::Task<void> TarnelWarehouseRepository::execute(WarehouseCommand command) {
    auto self = shared_from_this();
    // Starts as an array so that a command without scans sends [] and not null.
    Json scans = Json::array();
    for (const WarehouseScan& scan : command.scans) {
        scans.push_back(scanJson(scan));
    }
    Json body = Json::object();
    body["documentId"] = utf8(command.documentId);
    body["version"] = command.version;
    // Passed on as the caller gave it: no key is made here, so two calls carry the same key only
    // when the caller repeats it.
    body["requestKey"] = utf8(command.requestKey);
    body["action"] = utf8(command.action);
    body["reason"] = utf8(command.reason);
    body["scans"] = std::move(scans);
    // Nothing in the reply is read, so the caller learns that the request completed but gets no
    // new document state; that takes another call to detail() or documents().
    co_await client_->request(path(BackendPath::kWarehouseAction), RequestOptions::write(std::move(body)));
}

// Both answers use the same path: false travels in the body as a JSON boolean, and the reason is
// sent with either one, even when empty. Unlike execute(), it sends no version and no request key.
QCoro::Task<void> TarnelWarehouseRepository::approve(QString documentId, QString taskId, bool approve,
                                                     QString reason) {
    auto self = shared_from_this();
    Json body = Json::object();
    body["documentId"] = utf8(documentId);
    body["taskId"] = utf8(taskId);
    body["approve"] = approve;
    body["reason"] = utf8(reason);
    co_await client_->request(path(BackendPath::kWarehouseApproval), RequestOptions::write(std::move(body)));
}
