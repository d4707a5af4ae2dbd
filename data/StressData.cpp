#include "StressData.h"

#include "StressErrors.h"
#include "StressFiles.h"
#include "StressNumbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <vector>

#include <cerrno>
#include <unistd.h>

// The built-in seeds live in StressSeeds.qrc inside this static library; a static library's
// resources must be registered explicitly (and this reference keeps the linker from
// dropping them). Outside any namespace, as Q_INIT_RESOURCE requires.
static void initSeedResources()
{
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(StressSeeds); });
}

namespace {

// The text of a JSON scalar, as the seed rules read it; false for arrays and objects.
bool jsonText(const QJsonValue &v, QString &text)
{
    switch (v.type()) {
    case QJsonValue::String:
        text = v.toString();
        return true;
    case QJsonValue::Bool:
        text = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        return true;
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (d == std::trunc(d) && std::fabs(d) < 1e15)
            text = QString::number(qint64(d));
        else
            text = NumberText(d);
        return true;
    }
    default:
        return false;
    }
}

bool readJsonInt(const QJsonValue &v, int &n)
{
    QString text;
    if (!jsonText(v, text))
        return false;
    bool ok = false;
    n = text.trimmed().toInt(&ok, 10);
    return ok;
}

// `copy` := the content of `file`: a second name for the same file where the file system
// allows it, else a synced copy. A stale copy from an interrupted save is replaced.
void keepBackup(const QString &file, const QString &copy)
{
    const QByteArray from = QFile::encodeName(file);
    const QByteArray to = QFile::encodeName(copy);
    if (::unlink(to.constData()) != 0 && errno != ENOENT)
        throw EDataError(QStringLiteral("Не удалось удалить файл %1: %2").arg(copy, SystemErrorText(errno)));
    if (::link(from.constData(), to.constData()) == 0)
        return;
    WriteFileAtomically(copy, ReadRegularFile(file, std::numeric_limits<qint64>::max(), QString()));
}

void renameOver(const QString &from, const QString &to)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), ec);
    if (ec)
        throw EDataError(QStringLiteral("Не удалось переименовать %1 в %2: %3")
                             .arg(from, to, QString::fromLocal8Bit(ec.message())));
}

} // namespace

TStressData::TStressData(const QString &SeedDir, const QString &UserDir) : FUserDir(UserDir)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(UserDir).toStdString()), error);
    if (error || !QFileInfo(UserDir).isDir())
        throw EDataError(QStringLiteral("Не удалось создать папку ") + UserDir
                         + (error ? QStringLiteral(": ") + QString::fromLocal8Bit(error.message()) : QString()));
    LoadDataset(Raw, QStringLiteral("raw"), SeedDir, UserDir);
    LoadDataset(TBP_GOT, QStringLiteral("bp_got"), SeedDir, UserDir);
    LoadDataset(Boxhist, QStringLiteral("boxhist"), SeedDir, UserDir);
    LoadDataset(Status, QStringLiteral("statuquo"), SeedDir, UserDir);
    LoadDataset(Pallets, QStringLiteral("poddon"), SeedDir, UserDir);
}

TStressData::~TStressData() = default;

void TStressData::Save()
{
    SaveDataset(Raw, QStringLiteral("raw"), FUserDir);
    SaveDataset(TBP_GOT, QStringLiteral("bp_got"), FUserDir);
    SaveDataset(Boxhist, QStringLiteral("boxhist"), FUserDir);
    SaveDataset(Status, QStringLiteral("statuquo"), FUserDir);
    SaveDataset(Pallets, QStringLiteral("poddon"), FUserDir);
}

QByteArray TStressData::BuiltInSeed(const QString &baseName)
{
    initSeedResources();
    const QString name = QStringLiteral(":/seeds/") + baseName.toUpper();
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw EDataError(QStringLiteral("Нет встроенного справочника ") + baseName.toUpper());
    return file.readAll();
}

void TStressData::LoadDataset(TClientDataset &dataset, const QString &baseName,
                              const QString &seedDir, const QString &userDir)
{
    // 1. The user's own file wins. Only a file that is not there at all gives way to the
    // seeds: one that exists but cannot be read fails with its reason, or the user would work
    // on (and later save over) the wrong table.
    const QString userFile = QDir(userDir).filePath(baseName + QStringLiteral(".xml"));
    if (RegularFileOrAbsent(userFile) == TFileState::Regular) {
        dataset.LoadFromFile(userFile);
        return;
    }
    // 2. Else a seed file of the seed folder, 3. else the built-in seed.
    if (!seedDir.isEmpty()) {
        const QString seedFile = QDir(seedDir).filePath(baseName + QStringLiteral(".json"));
        if (RegularFileOrAbsent(seedFile) == TFileState::Regular) {
            LoadSeed(dataset, baseName, ReadRegularFile(seedFile, std::numeric_limits<qint64>::max(), QString()),
                     seedFile);
            return;
        }
    }
    LoadSeed(dataset, baseName, BuiltInSeed(baseName),
             QStringLiteral("встроенный справочник ") + baseName.toUpper());
}

void TStressData::LoadSeed(TClientDataset &dataset, const QString &baseName, const QByteArray &json,
                           const QString &source)
{
    // 4. A UTF-8 JSON object, else the Part's message.
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        throw EDataError(QStringLiteral("Ошибка чтения справочника ") + baseName);
    const QJsonObject root = doc.object();

    auto fail = [&](const QString &problem) {
        return EDataError(QStringLiteral("Справочник %1 (%2): %3").arg(baseName, source, problem));
    };

    // 5. Field definitions; checked on a scratch table so that a failure changes nothing.
    const QJsonValue fieldsValue = root.value(u"fields");
    if (!fieldsValue.isArray())
        throw fail(QStringLiteral("нет массива \"fields\""));
    TClientDataset scratch(baseName);
    const QJsonArray fields = fieldsValue.toArray();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (!fields.at(i).isObject())
            throw fail(QStringLiteral("описание поля %1 не является объектом").arg(i + 1));
        const QJsonObject f = fields.at(i).toObject();
        const QString name = f.value(u"name").toString();
        if (name.isEmpty())
            throw fail(QStringLiteral("у поля %1 нет имени").arg(i + 1));
        int kind = 0;
        if (!readJsonInt(f.value(u"kind"), kind))
            throw EDataError(QStringLiteral("Неизвестный тип поля ") + name);
        switch (kind) {
        case 1: {
            int size = 0;
            if (!readJsonInt(f.value(u"size"), size) || size < 0)
                throw fail(QStringLiteral("неверный размер поля %1").arg(name));
            scratch.AddFieldDef(name, TFieldType::ftWideString, size);
            break;
        }
        case 2:
        case 6:
            scratch.AddFieldDef(name, TFieldType::ftInteger);
            break;
        case 4:
            scratch.AddFieldDef(name, TFieldType::ftBoolean);
            break;
        case 7:
            scratch.AddFieldDef(name, TFieldType::ftFloat);
            break;
        default:
            throw EDataError(QStringLiteral("Неизвестный тип поля ") + name);
        }
    }
    // 6. The table.
    scratch.CreateDataSet();

    // 7. Rows, each field converted by its type.
    const QJsonValue rowsValue = root.value(u"rows");
    if (!rowsValue.isUndefined() && !rowsValue.isNull() && !rowsValue.isArray())
        throw fail(QStringLiteral("\"rows\" не является массивом"));
    const QJsonArray rows = rowsValue.toArray();
    const QList<TFieldDef> defs = scratch.FieldDefs();
    // Members are matched to fields by exact name first, then without case (the first such
    // member in the object's order). Rows name their members alike: each name is matched once.
    struct TMemberField
    {
        int Field = -1; // none
        bool Exact = false;
    };
    QHash<QString, TMemberField> memberFields;
    const auto fieldOf = [&](const QString &member) {
        auto known = memberFields.constFind(member);
        if (known != memberFields.cend())
            return *known;
        TMemberField m;
        for (qsizetype c = 0; c < defs.size() && m.Field < 0; ++c)
            if (defs.at(c).Name == member)
                m = {int(c), true};
        for (qsizetype c = 0; c < defs.size() && m.Field < 0; ++c)
            if (member.compare(defs.at(c).Name, Qt::CaseInsensitive) == 0)
                m = {int(c), false};
        memberFields.insert(member, m);
        return m;
    };
    QList<QList<QVariant>> values;
    values.reserve(rows.size());
    std::vector<QJsonValue> exact(size_t(defs.size())), loose(size_t(defs.size()));
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (!rows.at(r).isObject())
            throw fail(QStringLiteral("строка %1 не является объектом").arg(r + 1));
        const QJsonObject row = rows.at(r).toObject();
        std::fill(exact.begin(), exact.end(), QJsonValue(QJsonValue::Undefined));
        std::fill(loose.begin(), loose.end(), QJsonValue(QJsonValue::Undefined));
        for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
            const TMemberField m = fieldOf(it.key());
            if (m.Field < 0)
                continue;
            QJsonValue &slot = m.Exact ? exact[size_t(m.Field)] : loose[size_t(m.Field)];
            if (slot.isUndefined())
                slot = it.value();
        }
        QList<QVariant> rowValues(defs.size());
        for (qsizetype c = 0; c < defs.size(); ++c) {
            const TFieldDef &def = defs.at(c);
            const QJsonValue &v = exact[size_t(c)].isUndefined() ? loose[size_t(c)] : exact[size_t(c)];
            if (v.isUndefined() || v.isNull())
                continue; // null
            auto wrong = [&](const QString &what) {
                QString text;
                if (!jsonText(v, text))
                    text = QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
                return fail(QStringLiteral("строка %1, поле %2: значение %3 %4")
                                .arg(r + 1)
                                .arg(def.Name, text, what));
            };
            QString text;
            switch (def.DataType) {
            case TFieldType::ftInteger: {
                bool ok = jsonText(v, text) && v.type() != QJsonValue::Bool;
                qlonglong n = ok ? text.trimmed().toLongLong(&ok, 10) : 0;
                if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
                    throw wrong(QStringLiteral("не является 32-битным целым"));
                rowValues[c] = qint32(n);
                break;
            }
            case TFieldType::ftBoolean:
                if (!jsonText(v, text))
                    text.clear();
                rowValues[c] = text.compare(u"true", Qt::CaseInsensitive) == 0;
                break;
            case TFieldType::ftFloat:
                if (v.type() != QJsonValue::Double)
                    throw wrong(QStringLiteral("не является числом"));
                rowValues[c] = v.toDouble();
                break;
            case TFieldType::ftWideString:
                if (!jsonText(v, text))
                    throw wrong(QStringLiteral("не является текстом"));
                if (def.Size > 0 && text.size() > def.Size)
                    text.truncate(def.Size);
                rowValues[c] = text;
                break;
            }
        }
        values.append(rowValues);
    }

    // Everything converted: build the real table.
    dataset.Close();
    dataset.ClearFieldDefs();
    for (const TFieldDef &def : defs)
        dataset.AddFieldDef(def.Name, def.DataType, def.Size);
    dataset.DisableControls();
    dataset.CreateDataSet();
    for (const QList<QVariant> &rowValues : std::as_const(values)) {
        dataset.Append();
        for (qsizetype c = 0; c < defs.size(); ++c)
            if (rowValues.at(c).isValid())
                dataset.Fields(int(c)).SetValue(rowValues.at(c));
        dataset.Post();
    }
    // 8. First row, change logging off.
    dataset.First();
    dataset.SetLogChanges(false);
    dataset.EnableControls();
}

void TStressData::SaveDataset(TClientDataset &dataset, const QString &baseName, const QString &userDir)
{
    // 1. Finish a pending edit.
    dataset.CheckBrowseMode();
    // 2.-3. Write the ".tmp" file; the user file is not touched while writing.
    const QString target = QDir(userDir).filePath(baseName + QStringLiteral(".xml"));
    const QString temporary = target + QStringLiteral(".tmp");
    const QString backup = target + QStringLiteral(".bak");
    const QString newBackup = backup + QStringLiteral(".new");
    RequireRegularTarget(target);
    try {
        dataset.SaveToFile(temporary);
    } catch (...) {
        if (QFileInfo(temporary).isFile())
            QFile::remove(temporary);
        throw;
    }
    try {
        if (RegularFileOrAbsent(target) == TFileState::Regular) {
            // 4. Replace the target, keeping its previous content as ".bak". The new backup
            // is complete under its own name before it takes the place of the old one, so a
            // complete backup exists at every moment.
            keepBackup(target, newBackup);
            renameOver(newBackup, backup);
            renameOver(temporary, target);
        } else {
            // 5. First save: the ".tmp" file becomes the user file.
            renameOver(temporary, target);
        }
        SyncFolder(userDir);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}
