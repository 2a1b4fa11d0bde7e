/*
 * Builds the complete starting state of an experience shop in memory, with fresh lists on each
 * call. The catalogue, customers, pets and staff come first. Visits and past bills are then
 * assembled by looking up their products in that catalogue, so a wrong product id stops the build
 * with an exception. Cages, follow-ups and pharmacy tasks are written out directly. Records refer
 * to each other by plain text ids and repeated names, which must be kept in step by hand.
 * ExperienceShopRepository calls this from its constructor and moves the lists into its own
 * members.
 */
#include "data/repositories/experience_seed.h"

#include "data/repositories/experience_shop_texts.h"

#include <QTime>

#include <optional>
#include <stdexcept>

namespace {

// Takes UTF-16 literals so that the catalogue rows stay short; fromUtf16 copies the characters up
// to the terminating zero, and u"" becomes an empty string. The parameters follow the field order
// of Product because the initializer below is positional: two swapped texts would still compile.
Product product(const char16_t* id, const char16_t* name, const char16_t* category, const char16_t* spec,
                const char16_t* barcode, const char16_t* artKey, const char16_t* badge, qint64 price,
                std::optional<int> stock, ItemKind kind, bool memberDiscount) {
    return Product{QString::fromUtf16(id),
                   QString::fromUtf16(name),
                   QString::fromUtf16(category),
                   QString::fromUtf16(spec),
                   QString::fromUtf16(barcode),
                   QString::fromUtf16(artKey),
                   QString::fromUtf16(badge),
                   price,
                   stock,
                   kind,
                   memberDiscount};
}

// The ids are the keys that visit charges and seeded bills look up, so renaming one here means
// changing it there too. The barcode of rx1 must also stay equal to the drug code of pharmacy task
// EXP-RX-1, because dispensing finds the medicine by that barcode.
QList<Product> seedProducts() {
    // Services carry no stock count, and settling lowers stock only where a count exists. The
    // medicine row does have a count, 20, but settling leaves it alone and dispensing takes from
    // it.
    constexpr auto none = std::nullopt;
    const auto retail = ItemKind::retail;
    return {
        product(u"p1", u"全价鲜肉猫粮", u"猫咪主粮", u"鸡肉配方 · 1.5kg", u"6901234560011", u"cat_food",
                u"门店热卖", 18900, 36, retail, true),
        product(u"p2", u"低敏鸡肉犬粮", u"犬粮营养", u"成犬适用 · 2kg", u"6901234560028", u"dog_food", u"",
                15900, 28, retail, true),
        product(u"p3", u"鲜肉主食冻干", u"猫咪主粮", u"纯鸡肉 · 100g", u"6901234560035", u"freeze",
                u"会员95折", 6900, 48, retail, true),
        product(u"p4", u"猫咪鲜肉主食罐", u"猫咪主粮", u"鸡肉金枪鱼 · 85g", u"6901234560042", u"can", u"",
                1800, 86, retail, false),
        product(u"p5", u"原味豆腐猫砂", u"日用护理", u"低尘除味 · 2.5kg", u"6901234560059", u"litter",
                u"库存偏低", 3900, 8, retail, false),
        product(u"p6", u"宠物温和清洁泡沫", u"日用护理", u"免水洗配方 · 150ml", u"6901234560066", u"bottle",
                u"", 4900, 24, retail, false),
        product(u"p7", u"轻盈胸背牵引套装", u"玩具用品", u"薄荷绿 · M码", u"6901234560073", u"harness", u"",
                8900, 16, retail, false),
        product(u"p8", u"云朵逗猫玩具", u"玩具用品", u"可替换羽毛 · 1支", u"6901234560080", u"toy", u"", 2900,
                32, retail, false),
        product(u"s1", u"小型犬精致洗护", u"美容洗护", u"10kg以内 · 约60分钟", u"MV-SVC-001", u"grooming",
                u"预约服务", 9800, none, ItemKind::grooming, false),
        product(u"s2", u"猫咪安心洗护", u"美容洗护", u"短毛猫 · 约90分钟", u"MV-SVC-002", u"cat_care", u"",
                16800, none, ItemKind::grooming, false),
        product(u"c1", u"普通门诊诊查", u"诊疗项目", u"门诊费用 · 以医嘱为准", u"MV-MED-001", u"clinic", u"",
                5000, none, ItemKind::consultation, false),
        product(u"c2", u"血常规检查", u"诊疗项目", u"检验费用 · 关联申请单", u"MV-LAB-001", u"lab", u"",
                12000, none, ItemKind::examination, false),
        product(u"rx1", u"处方药品（演示）", u"药房", u"仅用于发药流程体验 · 无临床用药含义", u"EXP-RX-001",
                u"bottle", u"", 3600, 20, ItemKind::medicine, false),
    };
}

// The ids m1 to m4 are what pets and visits point to. The names are repeated as text in visits,
// bills, follow-ups and pharmacy tasks, so a changed name must be changed there as well.
QList<Customer> seedCustomers() {
    return {
        {QStringLiteral("m1"),
         QStringLiteral("顾清禾"),
         QStringLiteral("135****7731"),
         QStringLiteral("金卡会员"),
         86000,
         1260,
         {QStringLiteral("多宠家庭"), QStringLiteral("洗护常客")}},
        {QStringLiteral("m2"),
         QStringLiteral("方若溪"),
         QStringLiteral("131****4092"),
         QStringLiteral("银卡会员"),
         32000,
         560,
         {QStringLiteral("新手宠主")}},
        {QStringLiteral("m3"),
         QStringLiteral("唐一舟"),
         QStringLiteral("133****6157"),
         QStringLiteral("普通会员"),
         0,
         180,
         {QStringLiteral("首次到店")}},
        {QStringLiteral("m4"),
         QStringLiteral("孟书瑶"),
         QStringLiteral("132****8840"),
         QStringLiteral("金卡会员"),
         120000,
         2180,
         {QStringLiteral("老朋友"), QStringLiteral("定期体检")}},
    };
}

// The second value of each row is the owner's customer id. Booking refuses a pet whose owner is
// not the chosen customer, so m1 can book for pet1 and pet2 but not for pet3.
QList<Pet> seedPets() {
    return {
        {QStringLiteral("pet1"), QStringLiteral("m1"), QStringLiteral("布丁"), QStringLiteral("CAT"),
         QStringLiteral("英国短毛猫"), QStringLiteral("2岁3个月"), QStringLiteral("4.2kg"),
         QStringLiteral("对鸡肉敏感，服务前请核对"), QStringLiteral("公 · 已绝育")},
        {QStringLiteral("pet2"), QStringLiteral("m1"), QStringLiteral("可乐"), QStringLiteral("DOG"),
         QStringLiteral("比熊犬"), QStringLiteral("1岁6个月"), QStringLiteral("5.8kg"), QString(),
         QStringLiteral("母 · 未绝育")},
        {QStringLiteral("pet3"), QStringLiteral("m2"), QStringLiteral("年糕"), QStringLiteral("CAT"),
         QStringLiteral("布偶猫"), QStringLiteral("10个月"), QStringLiteral("3.6kg"), QString(),
         QStringLiteral("公 · 未绝育")},
        {QStringLiteral("pet4"), QStringLiteral("m3"), QStringLiteral("豆包"), QStringLiteral("DOG"),
         QStringLiteral("柯基犬"), QStringLiteral("3岁"), QStringLiteral("11.2kg"), QString(),
         QStringLiteral("公 · 已绝育")},
        {QStringLiteral("pet5"), QStringLiteral("m4"), QStringLiteral("团子"), QStringLiteral("CAT"),
         QStringLiteral("中华田园猫"), QStringLiteral("5岁"), QStringLiteral("4.8kg"), QString(),
         QStringLiteral("母 · 已绝育")},
    };
}

QList<StaffMember> seedStaff() {
    // Booking compares a member's status with a fixed text for an exact match, so this wording
    // cannot be changed on its own.
    const QString onDuty = QStringLiteral("在岗");
    return {
        {QStringLiteral("st1"),
         QStringLiteral("EXP-DOCTOR-1"),
         QStringLiteral("韩景明"),
         QStringLiteral("兽医师"),
         QStringLiteral("诊疗部"),
         onDuty,
         {QStringLiteral("普通门诊"), QStringLiteral("猫专科")}},
        {QStringLiteral("st2"),
         QStringLiteral("EXP-GROOMER-1"),
         QStringLiteral("叶青岚"),
         QStringLiteral("美容师"),
         QStringLiteral("洗护部"),
         onDuty,
         {QStringLiteral("犬洗护"), QStringLiteral("猫洗护")}},
        {QStringLiteral("st3"),
         QStringLiteral("EXP-FRONT-1"),
         QStringLiteral("宋小米"),
         QStringLiteral("前台收银"),
         QStringLiteral("接待部"),
         onDuty,
         {QStringLiteral("预约接待"), QStringLiteral("收银")}},
        {QStringLiteral("st4"),
         QStringLiteral("EXP-NURSE-1"),
         QStringLiteral("程远"),
         QStringLiteral("医助"),
         QStringLiteral("诊疗部"),
         onDuty,
         {QStringLiteral("护理"), QStringLiteral("住院照护")}},
    };
}

// Linear search that returns the first match as a reference into the given list. The list must
// outlive the reference and stay unchanged while it is used, so do not pass a temporary list and
// keep the result.
const Product& productOf(const QList<Product>& products, const QString& id) {
    for (const Product& item : products) {
        if (item.id == id) {
            return item;
        }
    }
    // An unknown id is a mistake in the tables here, not something a user can cause, hence a
    // logic_error instead of an AppFailure. It leaves experienceSeed and so also the repository's
    // constructor.
    throw std::logic_error("the experience seed names a product it does not hold");
}

// Every seeded visit charge: one unit, referring to the visit itself.
QList<CartLine> charges(const QList<Product>& products, const QString& visitId,
                        const QStringList& productIds) {
    QList<CartLine> lines;
    for (const QString& id : productIds) {
        // The product comes from the seeded catalogue itself, so its price, kind and member
        // discount agree with the values that settling compares against. An empty id list gives a
        // visit without charges. For v1 the three lines come to 5000 + 12000 + 3600 = 20600.
        lines.append(CartLine{productOf(products, id), 1, visitId});
    }
    return lines;
}

// One visit as a flat row of literals, turned into a Visit further down. The pointers are not
// owned; they refer to string literals, which live as long as the program.
struct VisitRow {
    const char16_t* id;
    const char16_t* customerId;
    const char16_t* petId;
    // The pet, owner and staff names and the species repeat what the records behind the ids say;
    // nothing here compares the two.
    const char16_t* petName;
    const char16_t* ownerName;
    const char16_t* species;
    const char16_t* serviceName;
    const char16_t* staffId;
    const char16_t* staffName;
    int hour;
    int minute;
    VisitStage stage;
    const char16_t* source;
    const char16_t* note;
    // Product ids, not lines: they become cart lines only once the catalogue is there to look them
    // up in.
    QStringList chargeIds;
};

} // namespace

ExperienceSeed experienceSeed(const QDateTime& seededAt) {
    // Replaces only the time of day in a copy of seededAt. If seeding happens at 14:05:33, at(9,
    // 30) is 09:30:00 that same day, so a seeded time may lie before or after the moment of
    // seeding.
    const auto at = [&seededAt](int hour, int minute) {
        QDateTime time = seededAt;
        time.setTime(QTime(hour, minute));
        return time;
    };
    const auto ids = [](std::initializer_list<const char*> list) {
        QStringList result;
        for (const char* id : list) {
            result.append(QString::fromLatin1(id));
        }
        return result;
    };

    ExperienceSeed seed;
    // The products must be in place before the visits and bills are built, since both look up
    // their lines in seed.products.
    seed.products = seedProducts();
    seed.customers = seedCustomers();
    seed.pets = seedPets();
    seed.staff = seedStaff();

    // The rows cover the stages from booked to billing. Only v1 is at billing, so it is the one
    // visit that can be settled without being moved first. The groomer st2 is taken at 10:30 and
    // 14:00; as bookings must be at least 90 minutes apart, the gap between them accepts starts
    // from 12:00 to 12:30.
    const VisitRow visitRows[] = {
        {u"v1", u"m1", u"pet1", u"布丁", u"顾清禾", u"CAT", u"门诊复诊", u"st1", u"韩景明", 9, 30,
         VisitStage::billing, u"门店预约", u"已审核处方，结算后请到药房核对发药。", ids({"c1", "c2", "rx1"})},
        {u"v2",
         u"m2",
         u"pet3",
         u"年糕",
         u"方若溪",
         u"CAT",
         u"初次问诊",
         u"st1",
         u"韩景明",
         10,
         0,
         VisitStage::consulting,
         u"门店预约",
         u"首次到店，请先核对基础档案。",
         {}},
        {u"v3", u"m1", u"pet2", u"可乐", u"顾清禾", u"DOG", u"精致洗护", u"st2", u"叶青岚", 10, 30,
         VisitStage::treating, u"门店预约", u"", ids({"s1"})},
        {u"v4",
         u"m3",
         u"pet4",
         u"豆包",
         u"唐一舟",
         u"DOG",
         u"健康咨询",
         u"st1",
         u"韩景明",
         11,
         0,
         VisitStage::waiting,
         u"门店预约",
         u"",
         {}},
        {u"v5", u"m4", u"pet5", u"团子", u"孟书瑶", u"CAT", u"猫咪安心洗护", u"st2", u"叶青岚", 14, 0,
         VisitStage::booked, u"小程序预约", u"", ids({"s2"})},
        {u"v6",
         u"m1",
         u"pet2",
         u"可乐",
         u"顾清禾",
         u"DOG",
         u"定期健康检查",
         u"st1",
         u"韩景明",
         16,
         0,
         VisitStage::booked,
         u"电话预约",
         u"",
         {}},
    };
    for (const VisitRow& row : visitRows) {
        // The same id names the visit and marks its charge lines as coming from it.
        const QString id = QString::fromUtf16(row.id);
        // Positional again, and not in row order: Visit takes the note before the source, while
        // VisitRow lists the source first.
        seed.visits.append(Visit{id, QString::fromUtf16(row.customerId), QString::fromUtf16(row.petId),
                                 QString::fromUtf16(row.petName), QString::fromUtf16(row.ownerName),
                                 QString::fromUtf16(row.species), QString::fromUtf16(row.serviceName),
                                 QString::fromUtf16(row.staffId), QString::fromUtf16(row.staffName),
                                 QString::fromUtf16(row.note), QString::fromUtf16(row.source),
                                 at(row.hour, row.minute), row.stage, 0,
                                 charges(seed.products, id, row.chargeIds)});
    }

    // Builds a paid bill with a single line, not refunded and tied to no visit. The amount is
    // passed in and not worked out, so it must be kept equal to price times quantity: two of p4 at
    // 1800 make 3600. The stock in the catalogue is not lowered for these bills.
    const auto seededOrder = [&](const char* id, const char* no, const QString& customerName,
                                 const QString& petName, const QString& method, QDateTime payTime,
                                 qint64 payPrice, const char* productId, int quantity) {
        return SaleOrder{
            QString::fromLatin1(id),
            QString::fromLatin1(no),
            customerName,
            petName,
            kExperienceSettledStatus,
            kExperiencePaymentPrefix + method,
            std::nullopt,
            std::move(payTime),
            payPrice,
            0,
            {CartLine{productOf(seed.products, QString::fromLatin1(productId)), quantity, std::nullopt}},
            true};
    };
    // Together these give a fresh snapshot two paid orders and a paid amount of 18900 + 3600 =
    // 22500.
    seed.orders = {
        seededOrder("exp-o1", "EXP202611210001", QStringLiteral("孟书瑶"), QStringLiteral("团子"),
                    QStringLiteral("微信"), at(9, 12), 18900, "p1", 1),
        seededOrder("exp-o2", "EXP202611210002", QStringLiteral("方若溪"), QStringLiteral("年糕"),
                    QStringLiteral("现金"), at(9, 46), 3600, "p4", 2),
    };

    const QString noneText;
    const QString sampleOwner = QStringLiteral("示例宠主");
    // The animals in the cages are named by text only and are not among the seeded pets, which is
    // why they share one sample owner. Cages not in use leave the last four texts empty.
    seed.cages = {
        {QStringLiteral("A-01"), QStringLiteral("住院"), QStringLiteral("使用中"), QStringLiteral("小麦"),
         sampleOwner, QStringLiteral("待医嘱确认出院"), QStringLiteral("今日护理 2 / 3 项")},
        {QStringLiteral("A-02"), QStringLiteral("住院"), QStringLiteral("空闲"), noneText, noneText, noneText,
         noneText},
        {QStringLiteral("A-03"), QStringLiteral("住院"), QStringLiteral("待消毒"), noneText, noneText,
         noneText, noneText},
        {QStringLiteral("B-01"), QStringLiteral("寄养"), QStringLiteral("使用中"), QStringLiteral("麻薯"),
         sampleOwner, QStringLiteral("明日 18:00 离店"), QStringLiteral("饲喂与遛弯已记录")},
        {QStringLiteral("B-02"), QStringLiteral("寄养"), QStringLiteral("空闲"), noneText, noneText, noneText,
         noneText},
        {QStringLiteral("C-01"), QStringLiteral("隔离"), QStringLiteral("空闲"), noneText, noneText, noneText,
         noneText},
    };

    // All three start open with an empty result; completing one stores the trimmed result and
    // marks it done.
    seed.followUps = {
        {QStringLiteral("f1"), QStringLiteral("顾清禾"), QStringLiteral("布丁"),
         QStringLiteral("复诊后恢复情况"), QStringLiteral("诊疗回访"), QStringLiteral("韩景明"), noneText,
         at(17, 0), false},
        {QStringLiteral("f2"), QStringLiteral("孟书瑶"), QStringLiteral("团子"),
         QStringLiteral("年度疫苗到期提醒"), QStringLiteral("疫苗提醒"), QStringLiteral("宋小米"), noneText,
         at(15, 0), false},
        {QStringLiteral("f3"), QStringLiteral("方若溪"), QStringLiteral("年糕"),
         QStringLiteral("新客到店体验回访"), QStringLiteral("客户关怀"), QStringLiteral("宋小米"), noneText,
         at(18, 0), false},
    };

    const QString prescriber = QStringLiteral("韩景明");
    // EXP-RX-1 is reviewed but has no bill yet: settling v1 writes the bill's id into it, and
    // dispensing one unit then takes the stock of rx1 from 20 to 19. EXP-RX-2 is not reviewed, so
    // dispensing refuses it before payment or drug code is looked at. Expiry is counted from the
    // seeding day, so neither batch starts out expired.
    seed.pharmacyTasks = {
        {QStringLiteral("EXP-RX-1"), QStringLiteral("v1"), QStringLiteral("布丁"), QStringLiteral("顾清禾"),
         prescriber, QStringLiteral("处方药品（演示）"), QStringLiteral("EXP-RX-001"),
         QStringLiteral("EXP202611"), at(12, 0).addDays(365), 1, true, std::nullopt, std::nullopt,
         std::nullopt},
        {QStringLiteral("EXP-RX-2"), QStringLiteral("v2"), QStringLiteral("年糕"), QStringLiteral("方若溪"),
         prescriber, QStringLiteral("待审处方（演示）"), QStringLiteral("EXP-RX-002"),
         QStringLiteral("EXP202612"), at(12, 0).addDays(180), 1, false, std::nullopt, std::nullopt,
         std::nullopt},
    };
    return seed;
}
