// Models of a project snapshot. The host keeps each database of a project as a
// named model; the hierarchy database's model gives its namespace.
#pragma once

class HDB_NAMESPACE;

class KHD_MODEL {
 public:
  virtual ~KHD_MODEL() = default;
  // The name of the model's class; callers compare it as text to tell the
  // class of a model they were handed.
  virtual const char* get_model_type_string() const = 0;
};

class HDB_MODEL : public KHD_MODEL {
 public:
  static const char* const s_model_type_string;

  // The namespace belongs to the project and must outlive the model.
  explicit HDB_MODEL(HDB_NAMESPACE* name_space) : m_namespace(name_space) {}

  const char* get_model_type_string() const override { return s_model_type_string; }
  HDB_NAMESPACE* get_namespace() const;

 private:
  HDB_NAMESPACE* m_namespace;
};
