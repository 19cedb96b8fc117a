// The asset pack served by the activity's packaged assets: a FileSource over the
// Java interface org.farmyard.app.AssetReader (open, size, read, close), so the
// APK's files are read where they lie, without copying them out first.
#pragma once
#include <jni.h>

#include <memory>

#include "io/FileUtils.h"

namespace yard::jni {

class JavaAssets : public FileSource {
public:
    // Null (with a warning naming what is missing) unless `reader` implements the
    // interface's four methods.
    static std::unique_ptr<JavaAssets> create(JNIEnv* env, jobject reader);
    ~JavaAssets() override;

    bool exists(const std::string& name) override;
    std::optional<std::string> read(const std::string& name) override;

private:
    JavaAssets() = default;
    // A handle >= 0, or -1 when the file is missing or the reader failed.
    int open(JNIEnv* env, const std::string& name);
    void close(JNIEnv* env, int handle);

    jobject reader_ = nullptr;  // global reference
    jmethodID open_ = nullptr, size_ = nullptr, read_ = nullptr, close_ = nullptr;
};

}  // namespace yard::jni
