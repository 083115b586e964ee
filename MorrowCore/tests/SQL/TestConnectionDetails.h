/*
 * Connection details and a name escaper for tests that need a dialect but no server. The tokenizer
 * options come from a function given at construction, and both the options getter and the query
 * splitter call it afresh. Default schemas and the temporary table flag are public fields that a
 * test can set directly.
 */
#pragma once

#include "Client/MorrowDBC.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "SQL/QBQuerySplitter.h"

#include <QStringList>

#include <functional>

namespace SQLTest {

// Quotes a name in double quotes unless it is a plain lower-case identifier.
class TestEscaper : public MorrowEscapingProtocol {
public:
    QStringList keywords() const override { return {QStringLiteral("select"), QStringLiteral("table")}; }
    QString escapeObjectPath(const QStringList& parts) const override
    {
        // Parts are escaped before they are joined, so a dot inside a name stays within its
        // quotes: a.b and t give "a.b".t.
        QStringList escaped;
        for (const QString& part : parts)
            escaped.append(escapeObject(part));
        return escaped.join(u'.');
    }
    QString escapeObject(const QString& name) const override
    {
        // An empty name is not plain and becomes two quote marks. Keywords are matched in lower
        // case, which is enough because an upper-case letter forces quotes anyway.
        bool plain = !name.isEmpty() && !keywords().contains(name);
        for (QChar c : name)
            plain = plain && ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_');
        if (plain)
            return name;
        QString quoted = name;
        quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + quoted + u'"';
    }
    QStringList unescapeTablePathsAsArray(const QStringList& paths) const override
    {
        QStringList names;
        for (const QString& path : paths)
            names.append(unescapeObject(path));
        return names;
    }
    QString unescapeObject(const QString& name) const override
    {
        // The length test keeps a lone quote mark, which both starts and ends with one, from being
        // taken for a quoted name.
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
            return name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        return name;
    }
    QStringList removeDatabaseFromObjectPath(const QStringList& parts) const override { return parts.mid(1); }
    QStringList removeDatabaseFromObjectPath(const QStringList& parts, QString* database) const override
    {
        // For an empty path value(0) gives a null string instead of failing, and mid(1) then gives
        // an empty list.
        if (database)
            *database = parts.value(0);
        return parts.mid(1);
    }
    QString escapeColumnValue(const QVariant& value) const override { return value.toString(); }
};

// Connection details of a dialect given by its tokenizer options; made
// with std::make_shared, as all connection details are.
class TestConnectionDetails : public MorrowDBC {
public:
    explicit TestConnectionDetails(std::function<SQLMetadataTokenizerOptionsPointer()> options = nullptr)
        : m_options(std::move(options))
    {
    }

    SQLMetadataTokenizerOptionsPointer createPreParserOptions() const override
    {
        return m_options ? m_options() : std::make_shared<SQLMetadataTokenizerOptions>();
    }
    std::shared_ptr<QBQuerySplitter> createQuerySplitter(bool requiresFullSplit) override
    {
        // shared_from_this needs an owner: on an object that no shared_ptr holds it throws
        // std::bad_weak_ptr.
        auto splitter = std::make_shared<QBQuerySplitter>(createPreParserOptions(), shared_from_this());
        splitter->setRequiresFullSplit(requiresFullSplit);
        return splitter;
    }
    std::shared_ptr<MorrowEscapingProtocol> escaper() const override { return std::make_shared<TestEscaper>(); }
    QStringList defaultSchemas() const override { return m_defaultSchemas; }
    bool tempTablesHaveHashPrefix() const override { return m_hashTemporaryTables; }

    QStringList m_defaultSchemas;
    bool m_hashTemporaryTables = false;

private:
    std::function<SQLMetadataTokenizerOptionsPointer()> m_options;
};

} // namespace SQLTest
