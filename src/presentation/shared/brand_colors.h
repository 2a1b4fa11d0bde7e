#pragma once

#include <QColor>

// The brand's colours. Everything on screen takes its colours from here.
struct BrandColors {
    static QColor primary() { return QColor(0x25, 0x63, 0xEB); }      // brand blue #2563EB
    static QColor primaryDark() { return QColor(0x1D, 0x4E, 0xD8); }  // pressed / hover of blue
    static QColor primarySoft() { return QColor(0xEF, 0xF4, 0xFF); }  // pale blue tint
    static QColor surface() { return QColor(Qt::white); }
    static QColor pageBackground() { return QColor(0xF5, 0xF7, 0xFA); } // pale grey page
    static QColor border() { return QColor(0xE2, 0xE8, 0xF0); }        // light grey hairline
    static QColor textPrimary() { return QColor(0x0F, 0x17, 0x2A); }
    static QColor textSecondary() { return QColor(0x64, 0x74, 0x8B); } // grey text
    static QColor icon() { return QColor(0x47, 0x55, 0x69); }          // grey icon
    static QColor hover() { return QColor(0xE9, 0xEE, 0xF5); }         // light blue-grey
    static QColor pressed() { return QColor(0xDC, 0xE3, 0xED); }
    static QColor danger() { return QColor(0xDC, 0x26, 0x26); }        // red
    static QColor dangerSoft() { return QColor(0xFE, 0xE2, 0xE2); }    // light red
    static QColor dangerPressed() { return QColor(0xFC, 0xCA, 0xCA); }
};
