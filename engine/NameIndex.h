#pragma once
// Collections whose items are found by name, ignoring letter case, through 256 buckets. Within a
// bucket the most recently named item comes first, so of two items with the same name the one
// named last is found.
#include "Errors.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class THashCollectionBase;

class THashCollectionItem {
public:
    virtual ~THashCollectionItem();
    THashCollectionItem(const THashCollectionItem&) = delete;
    THashCollectionItem& operator=(const THashCollectionItem&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name);
    int32_t ID() const { return id_; }
    int32_t Index() const { return index_; }

protected:
    explicit THashCollectionItem(THashCollectionBase& collection);
    THashCollectionBase& collection() const { return collection_; }

private:
    friend class THashCollectionBase;
    THashCollectionBase& collection_;
    int32_t id_;
    int32_t bucket_ = -1;
    int32_t index_;
    std::string name_;
    THashCollectionItem* previous_ = nullptr;
    THashCollectionItem* next_ = nullptr;
};

class THashCollectionBase {
public:
    // The bucket of a name: from its length and its first and second-to-last lower-case letters.
    static int32_t BucketOf(const std::string& name);

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // The item named `name` ignoring case, or nullptr.
    THashCollectionItem* FindItem(const std::string& name) const;
    void Delete(int32_t index);
    void Clear();

protected:
    THashCollectionBase() = default;
    ~THashCollectionBase() = default;
    THashCollectionItem& itemAt(int32_t index) const;
    void append(std::unique_ptr<THashCollectionItem> item) { items_.push_back(std::move(item)); }

private:
    friend class THashCollectionItem;
    void link(THashCollectionItem& item);
    void unlink(THashCollectionItem& item);

    std::vector<std::unique_ptr<THashCollectionItem>> items_;
    std::array<THashCollectionItem*, 256> buckets_{};
    int32_t nextId_ = 0;
};

// `Collection` is the class deriving from this one; its items are made with it.
template <typename Item, typename Collection>
class THashCollection : public THashCollectionBase {
public:
    Item& Add()
    {
        auto item = std::make_unique<Item>(static_cast<Collection&>(*this));
        Item& added = *item;
        append(std::move(item));
        return added;
    }
    // The item at `index`; "List index out of bounds (%d)" outside 0..Count-1.
    Item& Items(int32_t index) const { return static_cast<Item&>(itemAt(index)); }
    Item* Find(const std::string& name) const { return static_cast<Item*>(FindItem(name)); }
};
