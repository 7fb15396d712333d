/*
 * Lists the plain files in path_ whose names pass pattern_, refilling through fill whenever either
 * value changes. setPath and setPattern store the new value, refill and only then emit, so
 * listeners see the new entries. Clicks and double-clicks are passed on as row numbers, which
 * entry() turns back into names. matchesPattern splits the pattern on ';' and tests each piece
 * with a case-folding wildcard matcher.
 */
#include "ui/controls/file_list.h"

#include <QDir>
#include <QFileInfo>

namespace kt {

namespace {

// Compares case-folded characters, so 'A' matches 'a' in the globs.
bool SameChar(QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); }

// Glob with '*' and '?' only; the last '*' seen is retried one character further on a mismatch.
bool MatchesGlob(QStringView name, QStringView glob) {
  // starG is the position of the last '*' seen in the glob, and starN is the first name character
  // that star has not yet taken.
  qsizetype n = 0, g = 0, starG = -1, starN = 0;
  while (n < name.size()) {
    if (g < glob.size() && glob[g] == QLatin1Char('*')) {
      starG = g++;
      starN = n;
    } else if (g < glob.size() && (glob[g] == QLatin1Char('?') || SameChar(glob[g], name[n]))) {
      ++g;
      ++n;
    } else if (starG >= 0) {
      // Backtracks so the star takes one more character: "a*c" against "abxc" retries at 'b', then
      // at 'x', then matches the final 'c'.
      g = starG + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (g < glob.size() && glob[g] == QLatin1Char('*')) ++g;
  return g == glob.size();
}

}  // namespace

FileList::FileList(QWidget* parent)
    : QListWidget(parent), path_(QDir::cleanPath(QDir::currentPath())) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformItemSizes(true);
  connect(this, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { emit entryClicked(row(item)); });
  connect(this, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { emit entryDoubleClicked(row(item)); });
  fill();
}

bool FileList::matchesPattern(const QString& name, const QString& pattern) {
  bool any = false;
  for (const QString& piece : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString glob = piece.trimmed();
    // Pieces that are only spaces are skipped, so " ; " counts as no pattern at all.
    if (glob.isEmpty()) continue;
    any = true;
    if (MatchesGlob(name, glob)) return true;
    // DOS reads "NAME.*" as "NAME with any extension or none".
    if (glob.endsWith(QLatin1String(".*")) && !name.contains(QLatin1Char('.')) &&
        MatchesGlob(name, QStringView(glob).chopped(2)))
      return true;
  }
  // Gives true only when no glob was given, that is when the pattern is empty or holds only
  // separators and spaces.
  return !any;
}

void FileList::setPath(const QString& path) {
  const QString target = QDir::cleanPath(QDir(path).absolutePath());
  // The comparison uses the cleaned absolute path, so an equivalent spelling neither refills nor
  // emits.
  if (target == path_) return;
  path_ = target;
  fill();
  emit pathChanged(path_);
}

void FileList::setPattern(const QString& pattern) {
  if (pattern == pattern_) return;
  pattern_ = pattern;
  fill();
  emit patternChanged(pattern_);
}

QStringList FileList::entries() const {
  QStringList names;
  names.reserve(count());
  for (int i = 0; i < count(); ++i) names << item(i)->text();
  return names;
}

QString FileList::entry(int row) const {
  const QListWidgetItem* it = item(row);
  return it ? it->text() : QString();
}

QStringList FileList::selectedEntries() const {
  QStringList names;
  for (int i = 0; i < count(); ++i)
    if (item(i)->isSelected()) names << item(i)->text();
  return names;
}

void FileList::fill() {
  clear();
  // QDir::Files lists files only, leaving directories out.
  const QStringList names = QDir(path_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : names)
    if (matchesPattern(name, pattern_)) addItem(name);
}

}  // namespace kt
