# A bot category action is imported by its configuration, its security policy and the category:
# `CONFIG_ID:SECURITY_POLICY_ID:CATEGORY_ID`.
terraform import tivrak_truvam_tivrak_bot_category_action.example 43253:shop_123456:0c508e1d-73a4-4366-9e48-3c4a080f1c5d
