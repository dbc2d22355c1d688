#!/usr/bin/env python3
"""An independent reader and writer of the encrypted database container, for interoperability tests.

  fernet_peer.py make PASSWORD FILE   writes a container of a known database, prints its tables as JSON
  fernet_peer.py read PASSWORD FILE   prints the tables of a container as JSON
  fernet_peer.py time PASSWORD FILE N opens the container N times, then saves it N times to FILE.peer,
                                      and prints the medians "open WALL CPU" and "save WALL CPU" in ms

Tables are printed as {name: [[values...] in storage order]}, sorted by name.
"""
import base64
import os
import gzip
import hashlib
import json
import sqlite3
import statistics
import sys
import time

from cryptography.fernet import Fernet


def fernet_for(password):
    raw = hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), b"", 1024, 32)
    return Fernet(base64.urlsafe_b64encode(raw))


def tables(conn):
    out = {}
    names = [row[0] for row in conn.execute("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")]
    for name in names:
        out[name] = [list(row) for row in conn.execute('SELECT * FROM "%s" ORDER BY rowid' % name)]
    return out


def known_database():
    conn = sqlite3.connect(":memory:")
    # Tables in another order than ours, and an index, as other tools may write them.
    conn.execute("CREATE TABLE passed_times (passedid INT PRIMARY KEY, accountid INT, year INT, month INT, "
                 "day INT, hours REAL, booked INT, response_text TEXT)")
    conn.execute("CREATE TABLE accounts (accountid INT PRIMARY KEY, account_kind INT, main_id INT, name TEXT, "
                 "description_text TEXT, project_label TEXT, order_label TEXT, process_label TEXT, "
                 "response_code TEXT, response_texts_main INT, response_texts TEXT, external_booking INT, "
                 "status TEXT, group_name TEXT, bookable INT, expiration_year INT, expiration_month INT, "
                 "expiration_day INT, available_hours REAL)")
    conn.execute("CREATE TABLE backup_current_times (backupid INT PRIMARY KEY, accountid INT, year INT, "
                 "month INT, day INT, hours REAL, booked INT, response_text TEXT)")
    conn.execute("CREATE TABLE groups (groupid INT PRIMARY KEY, fold_up_groups TEXT)")
    conn.execute("CREATE INDEX passed_by_account ON passed_times (accountid)")
    conn.execute("INSERT INTO groups VALUES (1, 'Team A,Ünter')")
    conn.execute("INSERT INTO accounts VALUES (0, 1, 0, 'Without allocation', ' - ', ' - ', ' - ', ' - ', ' - ', "
                 "1, ' - ', 0, 'open', ' - ', 0, 2000, 1, 1, 0)")
    conn.execute("INSERT INTO accounts VALUES (7, 1, 7, 'O''Brien \"quoted\"', 'line one\nline two', 'P-1', "
                 "' - ', ' - ', 'R1', 1, 'a;b;c', 0, 'open', 'Team A', 1, 2030, 12, 31, 12.5)")
    conn.execute("INSERT INTO accounts VALUES (3, 0, 7, 'Grüße 日本 🙂', ' - ', 'P-1', ' - ', ' - ', 'R1', 1, "
                 "'a;b;c', 0, 'closed', 'Team A', 1, 2030, 12, 31, 12.5)")
    rows = [(9, 7, 2026, 2, 3, 3599 / 3600, 0, "x" * 10000), (2, 3, 2026, 2, 4, 0.1 + 0.2, 1, "it's\r\nfine"),
            (5, 0, 2025, 11, 10, 8.0, 0, " - ")]
    conn.executemany("INSERT INTO passed_times VALUES (?, ?, ?, ?, ?, ?, ?, ?)", rows)
    conn.execute("INSERT INTO backup_current_times VALUES (4, 7, 2026, 3, 2, 1.25, 0, 'Ä\n\"b\"')")
    conn.execute("INSERT INTO backup_current_times VALUES (1, 3, 2026, 3, 2, 0.5, 1, ' - ')")
    conn.commit()
    return conn


def open_container(fernet, path):
    with gzip.open(path, "rb") as stream:
        script = fernet.decrypt(stream.read()).decode("utf-8")
    conn = sqlite3.connect(":memory:")
    conn.executescript(script)
    return conn


def save_container(fernet, conn, path):
    token = fernet.encrypt("\n".join(conn.iterdump()).encode("utf-8"))
    with gzip.open(path, "wb", compresslevel=9) as stream:
        stream.write(token)
        stream.flush()
        os.fsync(stream.fileobj.fileno())


def timed(step, runs):
    walls, cpus = [], []
    for _ in range(runs):
        wall, cpu = time.perf_counter(), time.thread_time()
        step()
        walls.append((time.perf_counter() - wall) * 1000)
        cpus.append((time.thread_time() - cpu) * 1000)
    return statistics.median(walls), statistics.median(cpus)


def main():
    command, password, path = sys.argv[1:4]
    fernet = fernet_for(password)
    if command == "make":
        conn = known_database()
        script = "\n".join(conn.iterdump())
        token = fernet.encrypt(script.encode("utf-8"))
        # gzip.open stores the file name in the header.
        with gzip.open(path, "wb", compresslevel=9) as stream:
            stream.write(token)
    elif command == "read":
        with gzip.open(path, "rb") as stream:
            script = fernet.decrypt(stream.read()).decode("utf-8")
        conn = sqlite3.connect(":memory:")
        conn.executescript(script)
    elif command == "time":
        runs = int(sys.argv[4])
        conn = open_container(fernet, path)
        print("open %.3f %.3f" % timed(lambda: open_container(fernet, path), runs))
        print("save %.3f %.3f" % timed(lambda: save_container(fernet, conn, path + ".peer"), runs))
        return
    else:
        sys.exit("unknown command " + command)
    json.dump(tables(conn), sys.stdout, ensure_ascii=True)


if __name__ == "__main__":
    main()
