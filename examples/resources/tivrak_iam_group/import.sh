# A group is imported by its ID: `GROUP_ID`.
terraform import tivrak_iam_group.example 67890
