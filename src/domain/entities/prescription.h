#pragma once

#include <QList>
#include <QString>

// The header of one prescription, as the page list and the detail carry it.
struct PrescriptionReference {
    QString id;
    QString storeId;
    QString visitId;  // the visit the prescription belongs to
    QString status;   // PENDING_REVIEW, APPROVED, RETURNED, CANCELLED, or another text as it came
    qint64 revision = 0;
};

// One drug of a prescription.
struct PrescriptionLine {
    QString name;
    QString stockQuantity;              // prescribed quantity in stock units, a decimal text
    QString stockUnit;                  // shown as it comes
    QString administrationUnitsPerDose; // amount per dose, a decimal text
    QString administrationUnit;         // TABLET, ML, UNIT or another text
    QString instructions;
    qint64 dosesPerDay = 0;
    qint64 days = 0;
};

// One prescription as the pharmacy checks it: its header, the patient as the prescription
// recorded it, and its drug lines in the order the back end gave them.
struct PrescriptionDetail {
    PrescriptionReference reference;
    QString patientName;
    QString patientSpecies; // DOG, CAT, OTHER or another text
    QString weightKg;       // as the back end writes it
    QString allergies;
    QList<PrescriptionLine> lines;
};

// One page of prescription headers and the count of all of the store's prescriptions.
struct PrescriptionPage {
    QList<PrescriptionReference> list;
    qint64 total = 0;
};
