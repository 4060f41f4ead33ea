/*
 * Keeps a hash collection's items findable by name. Each item links itself into one of its
 * collection's 256 buckets when it is made and again on every rename. A bucket is a doubly linked
 * list headed by the item linked last. Separately, the collection's vector owns the items and
 * gives them their positions, and an item unlinks itself when it is destroyed.
 */
#include "NameIndex.h"

#include "platform/Names.h"

#include <algorithm>

THashCollectionItem::THashCollectionItem(THashCollectionBase& collection)
    : collection_(collection), id_(collection.nextId_++), index_(collection.Count())
{
    // A new item has an empty name and is linked under it straight away, so every live item sits
    // in some bucket.
    collection_.link(*this);
}

THashCollectionItem::~THashCollectionItem() { collection_.unlink(*this); }

void THashCollectionItem::SetName(const std::string& name)
{
    if (name == name_)
        return;
    collection_.unlink(*this);
    name_ = name;
    collection_.link(*this);
}

int32_t THashCollectionBase::BucketOf(const std::string& name)
{
    const std::string s = platform::lowerCaseName(name);
    const auto n = static_cast<int32_t>(s.size());
    // For "abc" this gives 3 * 16 + 'b' (98) + 'a' (97) = 243. A name of one letter or none falls
    // by its length alone, so the empty name goes to bucket 0.
    int32_t h = n * 16;
    if (n >= 2)
        h += static_cast<uint8_t>(s[n - 2]) + static_cast<uint8_t>(s[0]);
    return h & 255;
}

void THashCollectionBase::link(THashCollectionItem& item)
{
    item.bucket_ = BucketOf(item.name_);
    THashCollectionItem*& head = buckets_[item.bucket_];
    item.previous_ = nullptr;
    item.next_ = head;
    if (head)
        head->previous_ = &item;
    head = &item;
}

void THashCollectionBase::unlink(THashCollectionItem& item)
{
    // A bucket of -1 marks an item that is not linked, which makes a second unlink do nothing.
    if (item.bucket_ < 0)
        return;
    if (item.previous_)
        item.previous_->next_ = item.next_;
    else
        buckets_[item.bucket_] = item.next_;
    if (item.next_)
        item.next_->previous_ = item.previous_;
    item.previous_ = item.next_ = nullptr;
    item.bucket_ = -1;
}

THashCollectionItem* THashCollectionBase::FindItem(const std::string& name) const
{
    for (THashCollectionItem* item = buckets_[BucketOf(name)]; item; item = item->next_)
        if (platform::sameNameIgnoringCase(item->name_, name))
            return item;
    return nullptr;
}

THashCollectionItem& THashCollectionBase::itemAt(int32_t index) const
{
    if (index < 0 || index >= Count())
        throw EListError(formatMessage("List index out of bounds (%d)", {std::to_string(index)}));
    return *items_[index];
}

void THashCollectionBase::Delete(int32_t index)
{
    itemAt(index); // checks the index
    // Erasing the owning pointer destroys the item, and its destructor unlinks it from its bucket.
    items_.erase(items_.begin() + index);
    // Every later item moves down one place, so its stored index is lowered to match its new slot.
    for (auto it = items_.begin() + index; it != items_.end(); ++it)
        --(*it)->index_;
}

void THashCollectionBase::Clear()
{
    // Items are destroyed last first and each one unlinks itself. Only the back is ever removed,
    // so no remaining index needs adjusting.
    while (!items_.empty())
        items_.pop_back();
}
