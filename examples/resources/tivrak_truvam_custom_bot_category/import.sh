# A custom bot category is imported by its configuration and its category ID: `CONFIG_ID:CATEGORY_ID`.
terraform import tivrak_truvam_custom_bot_category.example 43253:c5e0d5a1-0e36-4b4b-9b38-7a0a6f4f2f1e
