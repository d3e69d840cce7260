#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

/// A page's elements as a browser serialised them after its scripts ran (chromium --dump-dom), read back
/// into a tree that tests can search. It reads what that serialiser writes: quoted attributes, an end tag for
/// every element that is not void, and script and style contents as raw text.
class DomTree {
public:
    struct Element {
        QString tag;
        QHash<QString, QString> attributes;
        Element *parent = nullptr;
        /// Child elements and text, in order; a text child has an empty tag and its text in `text`.
        std::vector<std::unique_ptr<Element>> children;
        QString text;

        bool isText() const { return tag.isEmpty(); }
        QString attribute(const QString &name) const { return attributes.value(name); }
        bool hasClass(const QString &name) const;
        /// The text of every descendant, run together.
        QString textContent() const;
        /// The first ancestor with the tag and class (class may be empty), or none.
        const Element *ancestor(const QString &tag, const QString &className = {}) const;
    };

    using Match = std::function<bool(const Element &)>;

    explicit DomTree(const QString &html);

    const Element &root() const { return m_root; }
    const Element *byId(const QString &id) const;
    /// Every element under `from` (the whole page when none) that matches, in document order.
    QList<const Element *> all(const Match &match, const Element *from = nullptr) const;

    /// Matches elements by tag (any when empty) and class (any when empty).
    static Match tagged(const QString &tag, const QString &className = {});

private:
    Element m_root;
};

} // namespace testsupport
