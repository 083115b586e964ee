#pragma once

#include "MorrowCoreExport.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// Names into identifiers and back, values into SQL literals, by the rules of
// one dialect. The base of every connector's escaper: a connector overrides
// escapeObject with its own quoting and may also adopt
// MorrowSpecializedEscapingProtocol for the values its dialect writes its own way.
//
// The quoting texts are set before the escaper is shared; after that every
// operation only reads, so one instance serves every thread.
class MORROWCORE_EXPORT SQLEscaper : public MorrowEscapingProtocol {
public:
    // The dialect's reserved words (kept in order, without duplicates); both
    // quoting texts start as a backtick.
    explicit SQLEscaper(const QStringList& keywords);
    ~SQLEscaper() override;

    // Written before and after a quoted name.
    virtual QString preEscape() const;
    virtual void setPreEscape(const QString& value);
    virtual QString postEscape() const;
    virtual void setPostEscape(const QString& value);

    QStringList keywords() const override;
    // The components escaped, empty results left out, joined with ".".
    QString escapeObjectPath(const QStringList& parts) const override;
    // Always a name, whatever its characters: bare only when isBareName,
    // otherwise quoted, so a name that looks quoted is quoted again. An
    // empty name comes back empty.
    QString escapeObject(const QString& name) const override;
    // Text the user typed as SQL: kept when it is one whole, well-formed
    // quoted identifier of this dialect, otherwise escaped as a name.
    QString escapeTypedObject(const QString& text) const override;
    // By the escaper set below when there is one, else as escapeObject.
    QString escapeObjectWhereNeeded(const QString& name) const override;
    // An escaper of the same dialect made from its reserved words alone,
    // for escapeObjectWhereNeeded; set before the escaper is shared.
    void setWhereNeededEscaper(std::shared_ptr<const SQLEscaper> escaper);
    // Whether the dialect reads the text unquoted as exactly this name: ASCII
    // letters, digits and "_", not starting with a digit (1e5 and 0x10 read
    // as numbers), and no keyword in any letter case.
    virtual bool isBareName(const QString& name) const;
    // Whether the text is one whole identifier in this dialect's quoting.
    virtual bool isQuotedName(const QString& text) const;
    // Each element unescaped; null results are left out.
    QStringList unescapeTablePathsAsArray(const QStringList& paths) const override;
    // A possibly quoted name, or a dotted path of them, back to plain text:
    // double quotes, backticks and brackets are removed and doubled closing
    // characters inside them undoubled.
    QString unescapeObject(const QString& name) const override;
    // A three-part path loses its first (database) part.
    QStringList removeDatabaseFromObjectPath(const QStringList& parts) const override;
    // The same; for a three-part path the database is stored in *database.
    // Otherwise *database is left as the caller set it.
    QStringList removeDatabaseFromObjectPath(const QStringList& parts, QString* database) const override;
    // For script text only; statements the application runs bind their values.
    QString escapeColumnValue(const QVariant& value) const override;
    // The text as it may stand inside a "--" line or a "/* */" block of a
    // script: every line break becomes a space and "*/" and "/*" are broken
    // apart, so nothing of it ends the comment and runs as SQL. Every text a
    // script writer puts into a comment (names, paths, errors, server texts)
    // passes here.
    static QString commentText(const QString& text);

protected:
    // The keyword test, ignoring letter case.
    bool isKeyword(const QString& name) const;
    // preEscape, the name with postEscape doubled, postEscape.
    QString quoteName(const QString& name) const;
    // Whether the name is already one identifier quoted with open and close,
    // every close inside it doubled.
    static bool isQuotedIdentifier(const QString& name, const QString& open, const QString& close);
    // An optional sign and digits that fit a signed 64-bit integer.
    static bool isInteger(const QString& name);
    // Anything other than ASCII letters, digits and "_".
    static bool hasSpecialCharacters(const QString& name);

    // The passes over dotted texts that the structured reading cannot split:
    // the last and the first component are unescaped when quoted with the pair.
    virtual void unescapeLastComponent(QString& text, QChar open, QChar close) const;
    virtual void unescapeFirstComponent(QString& text, QChar open, QChar close) const;

private:
    QStringList m_keywords;
    std::shared_ptr<const SQLEscaper> m_whereNeeded;
    QSet<QString> m_foldedKeywords;
    QString m_preEscape;
    QString m_postEscape;
};
