# A custom bot category action is imported by its configuration, its security policy and the
# category: `CONFIG_ID:SECURITY_POLICY_ID:CATEGORY_ID`.
terraform import tivrak_truvam_custom_bot_category_action.example 43253:shop_123456:c5e0d5a1-0e36-4b4b-9b38-7a0a6f4f2f1e
