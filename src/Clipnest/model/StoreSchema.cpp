// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreSchema.h"

#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredApp.h"
#include "Clipnest/model/StoredBlob.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/model/StoredCollection.h"

using namespace Qt::Literals::StringLiterals;
using Platform::Predicate;

namespace Clipnest::StoreSchema
{

namespace
{

// Tables and columns carry the entity and attribute names, so the file reads well in the sqlite3 tool.
// Scalars are NOT NULL with a default, as every other attribute may be missing. The search table keeps the
// case-folded text of the searched attributes as trigrams; it needs the store's casefold() function, so rows
// are best written through the program. The store writes a new row's entry itself (a trigger would make each
// insert flush the index); updates and deletes keep it current through triggers.
const char16_t* const version1 = uR"sql(
CREATE TABLE "CDClipboardItem" (
    "id" TEXT,
    "createdAt" INTEGER,
    "itemType" TEXT,
    "string" TEXT,
    "name" TEXT,
    "pbType" TEXT,
    "appBundleId" TEXT,
    "appName" TEXT,
    "appUrl" TEXT,
    "collectionId" TEXT,
    "device" TEXT,
    "deviceId" TEXT,
    "locked" INTEGER NOT NULL DEFAULT 0,
    "markedDelete" INTEGER NOT NULL DEFAULT 0,
    "contentColor" TEXT,
    "contentEmoji" TEXT,
    "contentRichTextData" BLOB,
    "contentFileSize" INTEGER NOT NULL DEFAULT 0,
    "contentFileUrl" TEXT,
    "contentFileBookmark" BLOB,
    "contentMFilesArrayUrl" TEXT,
    "contentMFilesFirstBookmark" BLOB,
    "contentLinkUrl" TEXT,
    "contentLinkTitle" TEXT,
    "contentLinkDescription" TEXT,
    "contentLinkImageUrl" TEXT,
    "contentImageWidth" INTEGER NOT NULL DEFAULT 0,
    "contentImageHeight" INTEGER NOT NULL DEFAULT 0,
    "contentImageFileUrl" TEXT,
    "blob" INTEGER
);
CREATE INDEX "CDClipboardItem_markedDelete_createdAt" ON "CDClipboardItem" ("markedDelete", "createdAt");
CREATE INDEX "CDClipboardItem_createdAt" ON "CDClipboardItem" ("createdAt");
CREATE INDEX "CDClipboardItem_id" ON "CDClipboardItem" ("id");
CREATE INDEX "CDClipboardItem_collectionId" ON "CDClipboardItem" ("collectionId");

CREATE VIRTUAL TABLE "CDClipboardItem_search" USING fts5(
    "string", "name", "appName", "contentLinkTitle",
    content = '', tokenize = 'trigram case_sensitive 1'
);
CREATE TRIGGER "CDClipboardItem_search_insert" AFTER INSERT ON "CDClipboardItem" BEGIN
    INSERT INTO "CDClipboardItem_search" (rowid, "string", "name", "appName", "contentLinkTitle")
    VALUES (new.rowid, casefold(new."string"), casefold(new."name"), casefold(new."appName"),
            casefold(new."contentLinkTitle"));
END;
CREATE TRIGGER "CDClipboardItem_search_delete" AFTER DELETE ON "CDClipboardItem" BEGIN
    INSERT INTO "CDClipboardItem_search" ("CDClipboardItem_search", rowid, "string", "name", "appName",
                                          "contentLinkTitle")
    VALUES ('delete', old.rowid, casefold(old."string"), casefold(old."name"), casefold(old."appName"),
            casefold(old."contentLinkTitle"));
END;
CREATE TRIGGER "CDClipboardItem_search_update"
AFTER UPDATE OF "string", "name", "appName", "contentLinkTitle" ON "CDClipboardItem" BEGIN
    INSERT INTO "CDClipboardItem_search" ("CDClipboardItem_search", rowid, "string", "name", "appName",
                                          "contentLinkTitle")
    VALUES ('delete', old.rowid, casefold(old."string"), casefold(old."name"), casefold(old."appName"),
            casefold(old."contentLinkTitle"));
    INSERT INTO "CDClipboardItem_search" (rowid, "string", "name", "appName", "contentLinkTitle")
    VALUES (new.rowid, casefold(new."string"), casefold(new."name"), casefold(new."appName"),
            casefold(new."contentLinkTitle"));
END;

CREATE TABLE "CDCollection" (
    "id" TEXT,
    "name" TEXT,
    "icon" TEXT,
    "color" TEXT,
    "createdAt" INTEGER
);
CREATE INDEX "CDCollection_createdAt" ON "CDCollection" ("createdAt");

CREATE TABLE "CDClipboardApp" (
    "bundleId" TEXT,
    "name" TEXT,
    "url" TEXT
);

CREATE TABLE "CDBlob" (
    "data" BLOB,
    "item" INTEGER
);
)sql";

} // namespace

// The store writes a new row's search entry itself now.
const char16_t* const version2 = uR"sql(
DROP TRIGGER IF EXISTS "CDClipboardItem_search_insert";
)sql";

// The search table again, holding only which rows have which trigrams: no positions, columns or sizes, each
// trigram of a text once, and fewer, larger merges of its index, so writing a clip's entry costs less than half
// as much. A search takes the rows it finds as candidates and tests their text itself. The new table is filled
// from the stored clips, which stay as they are.
const char16_t* const version3 = uR"sql(
DROP TRIGGER IF EXISTS "CDClipboardItem_search_delete";
DROP TRIGGER IF EXISTS "CDClipboardItem_search_update";
DROP TABLE IF EXISTS "CDClipboardItem_search";
CREATE VIRTUAL TABLE "CDClipboardItem_search" USING fts5(
    "string", "name", "appName", "contentLinkTitle",
    content = '', detail = none, columnsize = 0, tokenize = 'distinct_trigrams'
);
INSERT INTO "CDClipboardItem_search" ("CDClipboardItem_search", rank) VALUES ('automerge', 16);
INSERT INTO "CDClipboardItem_search" ("CDClipboardItem_search", rank) VALUES ('crisismerge', 64);
INSERT INTO "CDClipboardItem_search" (rowid, "string", "name", "appName", "contentLinkTitle")
SELECT rowid, casefold("string"), casefold("name"), casefold("appName"), casefold("contentLinkTitle")
FROM "CDClipboardItem";
CREATE TRIGGER "CDClipboardItem_search_delete" AFTER DELETE ON "CDClipboardItem" BEGIN
    INSERT INTO "CDClipboardItem_search" ("CDClipboardItem_search", rowid, "string", "name", "appName",
                                          "contentLinkTitle")
    VALUES ('delete', old.rowid, casefold(old."string"), casefold(old."name"), casefold(old."appName"),
            casefold(old."contentLinkTitle"));
END;
CREATE TRIGGER "CDClipboardItem_search_update"
AFTER UPDATE OF "string", "name", "appName", "contentLinkTitle" ON "CDClipboardItem" BEGIN
    INSERT INTO "CDClipboardItem_search" ("CDClipboardItem_search", rowid, "string", "name", "appName",
                                          "contentLinkTitle")
    VALUES ('delete', old.rowid, casefold(old."string"), casefold(old."name"), casefold(old."appName"),
            casefold(old."contentLinkTitle"));
    INSERT INTO "CDClipboardItem_search" (rowid, "string", "name", "appName", "contentLinkTitle")
    VALUES (new.rowid, casefold(new."string"), casefold(new."name"), casefold(new."appName"),
            casefold(new."contentLinkTitle"));
END;
)sql";

// An import stores its clips without search entries and leaves them to the store, which writes them in the
// background from the runs of rows in "CDClipboardItem_unindexed" (a table the store keeps itself). Such a row
// has no entry to take back, so a change or deletion of it leaves the search table alone: its entry is written
// later from what the row then holds.
const char16_t* const version4 = uR"sql(
DROP TRIGGER IF EXISTS "CDClipboardItem_search_delete";
DROP TRIGGER IF EXISTS "CDClipboardItem_search_update";
CREATE TRIGGER "CDClipboardItem_search_delete" AFTER DELETE ON "CDClipboardItem"
WHEN NOT EXISTS (SELECT 1 FROM "CDClipboardItem_unindexed" WHERE old.rowid BETWEEN "first" AND "last") BEGIN
    INSERT INTO "CDClipboardItem_search" ("CDClipboardItem_search", rowid, "string", "name", "appName",
                                          "contentLinkTitle")
    VALUES ('delete', old.rowid, casefold(old."string"), casefold(old."name"), casefold(old."appName"),
            casefold(old."contentLinkTitle"));
END;
CREATE TRIGGER "CDClipboardItem_search_update"
AFTER UPDATE OF "string", "name", "appName", "contentLinkTitle" ON "CDClipboardItem"
WHEN NOT EXISTS (SELECT 1 FROM "CDClipboardItem_unindexed" WHERE old.rowid BETWEEN "first" AND "last") BEGIN
    INSERT INTO "CDClipboardItem_search" ("CDClipboardItem_search", rowid, "string", "name", "appName",
                                          "contentLinkTitle")
    VALUES ('delete', old.rowid, casefold(old."string"), casefold(old."name"), casefold(old."appName"),
            casefold(old."contentLinkTitle"));
    INSERT INTO "CDClipboardItem_search" (rowid, "string", "name", "appName", "contentLinkTitle")
    VALUES (new.rowid, casefold(new."string"), casefold(new."name"), casefold(new."appName"),
            casefold(new."contentLinkTitle"));
END;
)sql";

// Each text's entry also holds its last two characters, which a two-character search needs (see the search
// tokenizer). The entries go, and every clip is left to the store to write its entry again in the background,
// as after an import: the file opens at once, and searches test the text of rows without an entry meanwhile.
const char16_t* const version5 = uR"sql(
INSERT INTO "CDClipboardItem_search" ("CDClipboardItem_search") VALUES ('delete-all');
DELETE FROM "CDClipboardItem_unindexed";
INSERT INTO "CDClipboardItem_unindexed" ("first", "last")
SELECT min(rowid), max(rowid) FROM "CDClipboardItem" HAVING count(*) > 0;
)sql";

namespace
{

// The rows in the trash and those that cannot become clips (see Database::clipRecordPredicate), which lists
// and their counts leave out. They are normally few, so counts take all rows or all matches of a search and
// subtract the left-out ones found through this index, which is empty for most files. A file keeps the
// condition it was given, so a change to it needs a step of its own; a condition that flags more rows than it
// must only makes those counts slower, never wrong.
const char16_t* const rareClipCondition =
    uR"sql("markedDelete" <> 0 OR "id" IS NULL OR "createdAt" IS NULL OR "appUrl" IS NULL OR "appName" IS NULL OR )sql"
    uR"sql("appBundleId" IS NULL OR CASE "itemType" WHEN 'Text' THEN 0 WHEN 'Rich Text' THEN 0 WHEN 'Color' THEN 0 )sql"
    uR"sql(WHEN 'Emoji' THEN 0 WHEN 'Image' THEN 0 WHEN 'Other' THEN 0 WHEN 'Link' THEN "contentLinkUrl" IS NULL )sql"
    uR"sql(WHEN 'File' THEN "contentFileUrl" IS NULL WHEN 'Multiple Files' THEN "contentMFilesArrayUrl" IS NULL )sql"
    uR"sql(ELSE 1 END)sql";

const char16_t* const rareClipIndex = u"CDClipboardItem_rare";

QString version6()
{
    return u"CREATE INDEX \""_s + QString::fromUtf16(rareClipIndex) +
           u"\" ON \"CDClipboardItem\" (\"markedDelete\") WHERE "_s + QString::fromUtf16(rareClipCondition) + u";"_s;
}

// A search of two characters reads a table of its own, holding every pair of adjacent characters of each
// text: from the trigrams it had to merge the rows of every trigram starting with the pair. The store writes
// a row's pair entry in the background once writers are still, from the row after the mark in
// "CDClipboardItem_pairsIndexed" on, so a capture or an import pays nothing for it; searches test the text
// of the rows after the mark meanwhile. Rows up to the mark keep their entries as they change or go.
const char16_t* const version7 = uR"sql(
CREATE VIRTUAL TABLE "CDClipboardItem_pairs" USING fts5(
    "string", "name", "appName", "contentLinkTitle",
    content = '', detail = none, columnsize = 0, tokenize = 'distinct_pairs'
);
CREATE TABLE "CDClipboardItem_pairsIndexed" ("through" INTEGER NOT NULL);
INSERT INTO "CDClipboardItem_pairsIndexed" ("through") VALUES (0);
CREATE TRIGGER "CDClipboardItem_pairs_delete" AFTER DELETE ON "CDClipboardItem"
WHEN old.rowid <= (SELECT "through" FROM "CDClipboardItem_pairsIndexed") BEGIN
    INSERT INTO "CDClipboardItem_pairs" ("CDClipboardItem_pairs", rowid, "string", "name", "appName",
                                         "contentLinkTitle")
    VALUES ('delete', old.rowid, casefold(old."string"), casefold(old."name"), casefold(old."appName"),
            casefold(old."contentLinkTitle"));
END;
CREATE TRIGGER "CDClipboardItem_pairs_update"
AFTER UPDATE OF "string", "name", "appName", "contentLinkTitle" ON "CDClipboardItem"
WHEN old.rowid <= (SELECT "through" FROM "CDClipboardItem_pairsIndexed") BEGIN
    INSERT INTO "CDClipboardItem_pairs" ("CDClipboardItem_pairs", rowid, "string", "name", "appName",
                                         "contentLinkTitle")
    VALUES ('delete', old.rowid, casefold(old."string"), casefold(old."name"), casefold(old."appName"),
            casefold(old."contentLinkTitle"));
    INSERT INTO "CDClipboardItem_pairs" (rowid, "string", "name", "appName", "contentLinkTitle")
    VALUES (new.rowid, casefold(new."string"), casefold(new."name"), casefold(new."appName"),
            casefold(new."contentLinkTitle"));
END;
)sql";

// A writer adds its segments to the search index without merging it, so no capture's commit pays for rewriting
// what earlier writes left: the store merges the index in small steps once writers are still, from a level of
// 16 segments on, as the writers did before. A level that reaches 64 is still merged whole by its writer.
const char16_t* const version8 = uR"sql(
INSERT INTO "CDClipboardItem_search" ("CDClipboardItem_search", rank) VALUES ('automerge', 0);
INSERT INTO "CDClipboardItem_search" ("CDClipboardItem_search", rank) VALUES ('usermerge', 16);
)sql";

} // namespace

QString fileName()
{
    return u"Clipnest2.sqlite"_s;
}

Platform::StoreModel model()
{
    return Platform::StoreModel{
        {&StoredClip::entity(), &StoredCollection::entity(), &StoredApp::entity(), &StoredBlob::entity()},
        {QString::fromUtf16(version1), QString::fromUtf16(version2), QString::fromUtf16(version3),
         QString::fromUtf16(version4), QString::fromUtf16(version5), version6(), QString::fromUtf16(version7),
         QString::fromUtf16(version8)},
        true,
        Platform::StoreSql::RareRows{
            StoredClip::entityName,
            QString::fromUtf16(rareClipIndex),
            QString::fromUtf16(rareClipCondition),
            {Predicate::isFalse(Platform::KeyPath(u"markedDelete"_s)), Database::clipRecordPredicate()},
        },
    };
}

} // namespace Clipnest::StoreSchema
