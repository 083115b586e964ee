-- An empty database: the table only makes SQLite write the file's header.
CREATE TABLE blank_header (x);
DROP TABLE blank_header;
