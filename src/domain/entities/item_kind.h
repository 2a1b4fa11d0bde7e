#pragma once

#include <QString>

#include <array>

// What a sellable item is. The order is the display order of every list of kinds.
enum class ItemKind { retail, consultation, medicine, examination, grooming };

inline constexpr std::array<ItemKind, 5> kItemKinds{
    ItemKind::retail, ItemKind::consultation, ItemKind::medicine, ItemKind::examination, ItemKind::grooming};

// The display label of a kind ("零售商品", ...). Every page takes the text from here.
QString label(ItemKind kind);

// Consultation, medicine and examination: a cart line of these kinds must carry a source reference.
constexpr bool isMedical(ItemKind kind) noexcept {
    return kind == ItemKind::consultation || kind == ItemKind::medicine || kind == ItemKind::examination;
}
