#pragma once

#include "domain/repositories/cloud_printer_repository.h"

#include <memory>

class TarnelClient;

// Cloud printer calls over the main back-end client, under /movik/online/. The reads renew an
// expired login once; bind and save are writes and never repeated. A printer list with one bad
// printer fails as a whole.
//
// Always owned by a std::shared_ptr: a call keeps it alive.
class TarnelCloudPrinterRepository final : public CloudPrinterRepository,
                                           public std::enable_shared_from_this<TarnelCloudPrinterRepository> {
  public:
    explicit TarnelCloudPrinterRepository(std::shared_ptr<TarnelClient> client);

    static std::shared_ptr<TarnelCloudPrinterRepository> create(std::shared_ptr<TarnelClient> client) {
        return std::make_shared<TarnelCloudPrinterRepository>(std::move(client));
    }

    QCoro::Task<QList<CloudPrinter>> devices(QString storeId) override;
    QCoro::Task<QList<OnlinePrintTemplate>> templates(QString storeId) override;
    QCoro::Task<QString> status(QString storeId, QString id) override;
    QCoro::Task<CloudPrinter> bind(QString storeId, QString key, QString name, CloudPrinterProvider provider,
                                   QString sn) override;
    QCoro::Task<CloudPrinter> save(QString storeId, CloudPrinterSettings settings) override;

  private:
    std::shared_ptr<TarnelClient> client_;
};
