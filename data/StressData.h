#pragma once

#include "StressDataset.h"

#include <QString>

// The five reference tables of the Corvane program The main window creates one
// store at start (seed folder "data", user folder "userdata" beside the executable), hands
// it to the engine (TStressEngine::fdm) and frees it at exit; freeing does not save.
//
// Each table comes from, in this order of preference: the user file <UserDir>/<base>.xml,
// the seed file <SeedDir>/<base>.json, the built-in seed resource <BASE> (":/seeds/<BASE>").
// After a seed load a table stands on its first row; a user file loads as it was saved.
class TStressData
{
public:
    // Create(SeedDir, UserDir): creates the user folder (with its parents) and loads
    // Raw, TBP_GOT, Boxhist, Status, Pallets in this order. Any failure propagates
    // (EDataError with the Part's message, naming the file and the problem).
    TStressData(const QString &SeedDir, const QString &UserDir);
    ~TStressData();
    TStressData(const TStressData &) = delete;
    TStressData &operator=(const TStressData &) = delete;

    // Writes the five tables in the same order into the user folder, each through
    // "<base>.xml.tmp" and with the previous file kept as "<base>.xml.bak".
    void Save();

    const QString &UserDir() const { return FUserDir; }

    TClientDataset Raw{QStringLiteral("raw")};          // paper catalogue (25 fields)
    TClientDataset TBP_GOT{QStringLiteral("bp_got")};   // board prices (6 fields)
    TClientDataset Boxhist{QStringLiteral("boxhist")};  // saved boxes: L, B, H, C
    TClientDataset Status{QStringLiteral("statuquo")};  // start-up settings, one row
    TClientDataset Pallets{QStringLiteral("poddon")};   // pallet catalogue

    // The internal steps, usable on any dataset (tests, tools).
    static void LoadDataset(TClientDataset &dataset, const QString &baseName,
                            const QString &seedDir, const QString &userDir);
    static void SaveDataset(TClientDataset &dataset, const QString &baseName,
                            const QString &userDir);
    // Fills a dataset from seed JSON bytes; `source` names the file or resource in messages.
    static void LoadSeed(TClientDataset &dataset, const QString &baseName,
                         const QByteArray &json, const QString &source);
    // The bytes of the built-in seed named by the base name in upper case.
    static QByteArray BuiltInSeed(const QString &baseName);

private:
    QString FUserDir;
};
