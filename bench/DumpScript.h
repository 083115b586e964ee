// Scripts shaped like plain-format pg_dumps of a shop database, for the
// benchmarks that type into or open long scripts.
#pragma once

#include <QChar>
#include <QString>

namespace BenchDump {

// Settings, CREATE TABLEs, 200 INSERT lines per table, functions,
// constraints and indexes, repeated until it reaches the length.
inline QString script(qsizetype length)
{
    // The length counts QChars and is a minimum: it is tested only between tables, so the result
    // runs past it by up to one table's block, over 30,000 characters, plus the closing comment.
    QString text;
    text.reserve(length + 4096);
    text += QStringLiteral(
        "--\n-- PostgreSQL database dump\n--\n\n"
        "SET statement_timeout = 0;\nSET lock_timeout = 0;\nSET client_encoding = 'UTF8';\n"
        "SET standard_conforming_strings = on;\n"
        "SELECT pg_catalog.set_config('search_path', '', false);\nSET check_function_bodies = false;\n\n");
    // A length no greater than the settings text yields no tables, just the opening and closing
    // parts.
    for (int table = 0; text.size() < length; ++table) {
        // One arg call fills every %1 here, so the table number lands in all the names alike. The
        // function body carries semicolons and a comment line between its $$ marks, so code that
        // splits the script at each semicolon would cut it apart.
        text += QStringLiteral(
                    "--\n-- Name: orders_%1; Type: TABLE; Schema: public; Owner: shop\n--\n\n"
                    "CREATE TABLE public.orders_%1 (\n    id integer NOT NULL,\n    customer_id integer NOT NULL,\n"
                    "    placed_at timestamp without time zone DEFAULT now() NOT NULL,\n"
                    "    total numeric(12,2) DEFAULT 0 NOT NULL,\n    status character varying(20) DEFAULT 'new'::character varying,\n"
                    "    note text\n);\n\n"
                    "ALTER TABLE public.orders_%1 OWNER TO shop;\n\n"
                    "CREATE FUNCTION public.orders_%1_total(p_customer integer) RETURNS numeric\n"
                    "    LANGUAGE plpgsql STABLE\n    AS $$\nDECLARE\n    result numeric := 0;\nBEGIN\n"
                    "    SELECT COALESCE(SUM(total), 0) INTO result FROM public.orders_%1 WHERE customer_id = p_customer;\n"
                    "    -- cancelled orders count too\n    RETURN result;\nEND;\n$$;\n\n")
                    .arg(table);
        for (int row = 0; row < 200; ++row) {
            // Each arg replaces the lowest marker left, so the calls must stay in the order %1 to
            // %6. Row 100 gives id 101, customer 4, day 17, minute 40 and total 300.95. The day
            // stays within 01 to 28 and the minute within 00 to 59, padded to two digits, so each
            // timestamp is valid.
            text += QStringLiteral("INSERT INTO public.orders_%1 (id, customer_id, placed_at, total, status, note) VALUES "
                                   "(%2, %3, '2024-03-%4 10:%5:00', %6.95, 'shipped', 'left at the door, \"back\" gate');\n")
                        .arg(table)
                        .arg(row + 1)
                        .arg(row % 97 + 1)
                        .arg(row % 28 + 1, 2, 10, QLatin1Char('0'))
                        .arg(row % 60, 2, 10, QLatin1Char('0'))
                        .arg(row * 3 % 500);
        }
        // Key and index come after the rows, the order pg_dump uses so that data loads before
        // indexes are built.
        text += QStringLiteral("\n\nALTER TABLE ONLY public.orders_%1\n    ADD CONSTRAINT orders_%1_pkey PRIMARY KEY (id);\n\n"
                               "CREATE INDEX orders_%1_customer ON public.orders_%1 USING btree (customer_id);\n\n")
                    .arg(table);
    }
    text += QStringLiteral("--\n-- PostgreSQL database dump complete\n--\n\n");
    return text;
}

// A plain dump as pg_dump writes it by default: each table's rows as COPY
// data, one short line a row (50 MB make some 1.3 million lines).
inline QString copyScript(qsizetype length)
{
    // The length is a minimum here too, with a coarser step: a table is always written with its
    // 5000 rows, at least 170,000 characters.
    QString text;
    text.reserve(length + 4096);
    text += QStringLiteral("--\n-- PostgreSQL database dump\n--\n\nSET client_encoding = 'UTF8';\n"
                           "SET standard_conforming_strings = on;\n\n");
    for (int table = 0; text.size() < length; ++table) {
        text += QStringLiteral("CREATE TABLE public.orders_%1 (\n    id integer NOT NULL,\n    customer_id integer,\n"
                               "    placed_at timestamp without time zone,\n    total numeric(12,2),\n    status text\n);\n\n"
                               "COPY public.orders_%1 (id, customer_id, placed_at, total, status) FROM stdin;\n")
                    .arg(table);
        // Tabs separate the five values in the order of the COPY column list. The last row, 4999,
        // gives id 5000, customer 53, day 16 and total 497.95.
        for (int row = 0; row < 5000; ++row)
            text += QStringLiteral("%1\t%2\t2024-03-%3 10:00\t%4.95\tshipped\n")
                        .arg(row + 1)
                        .arg(row % 97 + 1)
                        .arg(row % 28 + 1, 2, 10, QLatin1Char('0'))
                        .arg(row * 3 % 500);
        // The backslash and dot alone on a line end the COPY data; without them the ALTER TABLE
        // after it would be read as another row.
        text += QStringLiteral("\\.\n\nALTER TABLE ONLY public.orders_%1\n    ADD CONSTRAINT orders_%1_pkey PRIMARY KEY (id);\n\n")
                    .arg(table);
    }
    text += QStringLiteral("--\n-- PostgreSQL database dump complete\n--\n\n");
    return text;
}

} // namespace BenchDump
