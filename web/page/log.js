// SPDX-License-Identifier: GPL-3.0-or-later
// The listening log's latest rests, newest first, as the program sends them whenever one is added.
"use strict";

const logList = document.getElementById("log-list");

// "2025-03-01T14:03:05+01:00" as the log's clock read it: "03-01 14:03".
function logTime(start) {
  return `${start.slice(5, 10)} ${start.slice(11, 16)}`;
}

function logRow(row) {
  const item = document.createElement("li");
  const when = document.createElement("time");
  when.dateTime = row.start;
  when.textContent = logTime(row.start);
  when.title = row.start;
  const where = document.createElement("span");
  where.className = "where";
  where.textContent = `${row.frequency} ${row.mode || ""}`.trim();
  const rest = document.createElement("span");
  rest.className = "rest";
  rest.textContent = `${row.seconds} s`;
  item.append(when, where, rest);
  if (row.bookmark) {
    const name = document.createElement("span");
    name.className = "name";
    name.textContent = row.bookmark;
    item.append(name);
  }
  return item;
}

listen("log", (log) => {
  logList.parentElement.hidden = false;
  if (!log.rows.length) {
    const empty = document.createElement("li");
    empty.className = "empty";
    empty.textContent = "Nothing heard yet.";
    logList.replaceChildren(empty);
    return;
  }
  logList.replaceChildren(...log.rows.map(logRow));
});
