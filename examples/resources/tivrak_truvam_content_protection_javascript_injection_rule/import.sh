# A content protection JavaScript injection rule is imported by its configuration, its security
# policy and its rule ID:
# `CONFIG_ID:SECURITY_POLICY_ID:CONTENT_PROTECTION_JAVASCRIPT_INJECTION_RULE_ID`.
terraform import tivrak_truvam_content_protection_javascript_injection_rule.example 43253:shop_123456:6b9d2e1f-4a7c-4f05-8e3b-c2d1a0f9e8b7
