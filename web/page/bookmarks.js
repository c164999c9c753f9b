// SPDX-License-Identifier: GPL-3.0-or-later
// The listener's bookmarks: filtered by the program as the window's dock filters them (every word
// in a name, tag, note, mode or frequency), a page at a time; a bookmark chosen (click, or Enter)
// tunes the radio to its frequency and mode. A tag chosen filters by it.
"use strict";

const bookmarks = {
  filter: document.getElementById("bookmark-filter"),
  count: document.getElementById("bookmark-count"),
  list: document.getElementById("bookmark-list"),
  back: document.getElementById("bookmarks-back"),
  next: document.getElementById("bookmarks-next"),
  offset: 0,
  rows: 0,
  shown: 0,
  pageSize: 50,
  typingTimer: 0,
};

function askBookmarks(offset) {
  bookmarks.offset = Math.max(0, offset);
  send({ type: "bookmarks", filter: bookmarks.filter.value.slice(0, 100), offset: bookmarks.offset });
}

function bookmarkRow(row) {
  const item = document.createElement("li");
  const tune = document.createElement("button");
  tune.type = "button";
  tune.className = "bookmark";
  tune.dataset.index = row.index;
  tune.dataset.hertz = row.hertz;
  const name = document.createElement("span");
  name.className = "name";
  name.textContent = row.name;
  const where = document.createElement("span");
  where.className = "where";
  where.textContent = `${row.frequency} ${row.mode}`;
  tune.append(name, where);
  tune.setAttribute("aria-label", `${row.name}, ${row.frequency} megahertz ${row.mode}: tune`);
  tune.addEventListener("click", () => send({ type: "bookmark", index: row.index, hertz: row.hertz }));
  const tags = document.createElement("span");
  tags.className = "tags";
  item.append(tune, tags);
  for (const tag of row.tags) {
    const chip = document.createElement("button");
    chip.type = "button";
    chip.className = "tag";
    chip.textContent = tag;
    chip.setAttribute("aria-label", `Show the bookmarks tagged ${tag}`);
    chip.addEventListener("click", () => {
      bookmarks.filter.value = tag;
      askBookmarks(0);
    });
    tags.append(chip);
  }
  return item;
}

function takeBookmarks(page) {
  // A page for a filter since changed is out of date; the first after a reconnection is for none.
  if (page.filter !== bookmarks.filter.value.slice(0, 100)) {
    askBookmarks(0);
    return;
  }
  const focused = document.activeElement && bookmarks.list.contains(document.activeElement)
    ? [...bookmarks.list.querySelectorAll(".bookmark")].indexOf(document.activeElement) : -1;
  bookmarks.list.parentElement.hidden = false;
  bookmarks.offset = page.offset;
  bookmarks.rows = page.rows.length;
  bookmarks.shown = page.shown;
  if (page.rows.length)
    bookmarks.pageSize = Math.max(bookmarks.pageSize, page.rows.length);
  bookmarks.list.replaceChildren(...page.rows.map(bookmarkRow));
  if (page.listed === 0)
    bookmarks.count.textContent = "No bookmarks yet: add them in Vexar's window.";
  else if (page.shown === 0)
    bookmarks.count.textContent = `None of the ${page.listed} bookmarks matches.`;
  else if (page.rows.length === page.shown)
    bookmarks.count.textContent = page.shown === page.listed ? `${page.listed} bookmarks` : `${page.shown} of ${page.listed} bookmarks`;
  else
    bookmarks.count.textContent = `${page.offset + 1}–${page.offset + page.rows.length} of ${page.shown}`
      + (page.shown === page.listed ? "" : ` (${page.listed} in all)`);
  bookmarks.back.disabled = page.offset === 0;
  bookmarks.next.disabled = page.offset + page.rows.length >= page.shown;
  bookmarks.back.parentElement.hidden = bookmarks.back.disabled && bookmarks.next.disabled;
  // The keyboard stays where it was when the list is sent again (a bookmark added in the window).
  const buttons = bookmarks.list.querySelectorAll(".bookmark");
  if (focused >= 0 && buttons.length)
    buttons[Math.min(focused, buttons.length - 1)].focus();
}

// Up and down go from bookmark to bookmark; Enter (the button's own) tunes.
function bookmarkKey(event) {
  if (event.key !== "ArrowDown" && event.key !== "ArrowUp")
    return;
  const buttons = [...bookmarks.list.querySelectorAll(".bookmark")];
  const at = buttons.indexOf(event.target.closest("li")?.querySelector(".bookmark"));
  if (event.target === bookmarks.filter) {
    if (event.key === "ArrowDown" && buttons.length) {
      event.preventDefault();
      buttons[0].focus();
    }
    return;
  }
  if (at < 0)
    return;
  event.preventDefault();
  const to = at + (event.key === "ArrowDown" ? 1 : -1);
  if (to < 0)
    bookmarks.filter.focus();
  else if (to < buttons.length)
    buttons[to].focus();
}

bookmarks.filter.addEventListener("input", () => {
  clearTimeout(bookmarks.typingTimer);
  bookmarks.typingTimer = setTimeout(() => askBookmarks(0), 150);
});
// Enter in the filter tunes the first match, as in the window's dock.
bookmarks.filter.addEventListener("keydown", (event) => {
  if (event.key !== "Enter")
    return;
  event.preventDefault();
  bookmarks.list.querySelector(".bookmark")?.click();
});
bookmarks.list.addEventListener("keydown", bookmarkKey);
bookmarks.filter.addEventListener("keydown", bookmarkKey);
bookmarks.back.addEventListener("click", () => askBookmarks(bookmarks.offset - bookmarks.pageSize));
bookmarks.next.addEventListener("click", () => askBookmarks(bookmarks.offset + bookmarks.rows));
listen("bookmarks", takeBookmarks);
